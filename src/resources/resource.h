#pragma once
// Identifiers shared by the resource script and the code.

#define IDI_APP 128
#define IDD_BAR 102

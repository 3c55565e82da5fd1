#pragma once
// The bar window itself: a layered dialog whose logic lives in the LauncherController.
#include "win/Dialog.h"

class CLumidockDlg : public Dialog {
public:
    CLumidockDlg();
    ~CLumidockDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void PaintMinimised();

    HICON icon_;
};

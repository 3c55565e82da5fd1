/*
 * Fetches three of the shell's shared image lists and holds a reference to each until Release.
 * Attach tries up to three ways per size, going on to the next only when the one before gave no
 * list.
 */
#include "bar/SystemImageLists.h"

#include <shellapi.h>

#include <initializer_list>

namespace {

// Not in every SDK's uuid library.
const IID kIidImageList = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};
const IID kIidImageList2 = {0x192B9D83, 0x50FC, 0x457B, {0x90, 0xA0, 0x2B, 0x82, 0xA8, 0xB5, 0xDA, 0xE1}};

}  // namespace

void SystemImageLists::Attach() {
    struct Slot { int index; ComPtr<IImageList>* list; };
    for (Slot slot : {Slot{SHIL_LARGE, &large_}, Slot{SHIL_EXTRALARGE, &extraLarge_}, Slot{SHIL_JUMBO, &jumbo_}}) {
        HRESULT hr = ::SHGetImageList(slot.index, kIidImageList2, slot.list->ReceiveVoid());
        // The same list is asked for again through the older interface.
        if (FAILED(hr) || !*slot.list) hr = ::SHGetImageList(slot.index, kIidImageList, slot.list->ReceiveVoid());
        if (FAILED(hr) || !*slot.list) {
            // Last resort: the handle the shell hands out is the same list object.
            SHFILEINFOW file{};
            auto handle = reinterpret_cast<IImageList*>(::SHGetFileInfoW(L"", 0, &file, sizeof(file), SHGFI_SYSICONINDEX));
            if (handle) {
                // The shell keeps its own reference to this list, so one is added for the ComPtr
                // to give back later.
                handle->AddRef();
                *slot.list->Receive() = handle;
            }
        }
    }
}

void SystemImageLists::Release() {
    jumbo_.Reset();
    extraLarge_.Reset();
    large_.Reset();
}

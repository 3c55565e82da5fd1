#pragma once
// Dialog windows built from a resource or an in-memory template, with a modal loop that
// lets the dialog (and the program's main window) look at every message before dispatch.
#include <windows.h>

#include <vector>

#include "win/Window.h"

// An extended dialog template with no controls, built in memory.
std::vector<WORD> MakeDialogTemplate(DWORD style, DWORD exStyle, short cx = 0, short cy = 0,
                                     const wchar_t* fontFace = L"MS Shell Dlg", WORD pointSize = 8);

class Dialog : public Window {
public:
    explicit Dialog(UINT templateId);
    explicit Dialog(std::vector<WORD> memoryTemplate);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog modally with owner disabled meanwhile; returns the EndDialog result,
    // or -1 when the window could not be made or the thread is quitting.
    INT_PTR DoModal(HWND owner = nullptr);
    // Creates the dialog modeless; it lives until Destroy or the object's destruction.
    bool Create(HWND parent);
    void EndDialog(INT_PTR result);
    void Destroy();

    // Every modal loop also offers messages to this window (as the main window sees every message of its thread).
    static void SetMainWindow(Dialog* dialog) { mainWindow_ = dialog; }
    // The main window's handle, or null while there is none (owner of the program's message boxes).
    static HWND MainWindowHandle() { return mainWindow_ ? mainWindow_->hwnd_ : nullptr; }

    // The message hook of the modal loop: TRUE means the message was consumed.
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    // Returns true when the message was handled; `result` then goes back to the sender.
    // Unhandled messages get the dialog manager's default processing.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateFromTemplate(HWND parent);

    UINT templateId_ = 0;
    std::vector<WORD> memoryTemplate_;
    bool modal_ = false;
    bool ending_ = false;
    INT_PTR result_ = -1;

    static inline Dialog* mainWindow_ = nullptr;
};

// Routes a child control's messages through a virtual procedure (comctl32 subclassing).
class SubclassedControl : public Window {
public:
    SubclassedControl() = default;
    virtual ~SubclassedControl() { Detach(); }
    SubclassedControl(const SubclassedControl&) = delete;
    SubclassedControl& operator=(const SubclassedControl&) = delete;

    bool Attach(HWND control);
    void Detach();

protected:
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR refData);
};

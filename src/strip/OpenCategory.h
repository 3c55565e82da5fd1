#pragma once
// Which category's strip is open: the bar's view state, kept by the bar and read by its parts
// and the strip. The category is one of the store's, not owned; the bar clears it before the
// store lets its categories go.
#include "catalogue/Category.h"

class OpenCategory {
public:
    XCategory* Get() const { return category_; }
    void Set(XCategory* category) { category_ = category; }
    void Clear() { category_ = nullptr; }
    bool Is(const XCategory* category) const { return category_ != nullptr && category_ == category; }

    // The open category's shortcut at a list position; null when none is open.
    XShortcut* Item(int position) const { return category_ ? category_->GetItem(position) : nullptr; }
    int Count() const { return category_ ? category_->GetCount() : 0; }
    // List position of the shown shortcut of rank n; -1 when none is open.
    int IndexOfShown(int n) const { return category_ && n >= 0 ? category_->IndexOfShown(n) : -1; }

private:
    XCategory* category_ = nullptr;
};

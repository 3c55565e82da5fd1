#include "store/SettingsStore.h"

SettingsStore::SettingsStore() : userCategory(std::make_unique<XCategory>()) {}

SettingsStore::SettingsStore(Empty) : userCategory(std::make_unique<XCategory>()) {}

SettingsStore::~SettingsStore() {
    openCategory = nullptr;
    categories.clear();
    userCategory.reset();
}

int SettingsStore::SaveAll() { return 1; }

int CountShownShortcuts(XCategory& category) {
    int shown = 0;
    const int count = category.GetCount();
    for (int i = 0; i < count; ++i) {
        const XShortcut* s = category.GetItem(i);
        if (s && s->show) ++shown;
    }
    return shown;
}

int SettingsStore::CountShownCategories() const {
    int shown = 0;
    for (const auto& c : categories)
        if (CountShownShortcuts(*c) > 0) ++shown;
    return shown;
}

int SettingsStore::CategoryIndexOfShown(int n) const {
    int index = -1;
    for (const auto& c : categories) {
        ++index;
        if (CountShownShortcuts(*c) > 0 && --n < 0) return index;
    }
    return index;
}

int SettingsStore::CountShownItems(int index) const {
    XCategory* c = CategoryAt(index);
    return c ? CountShownShortcuts(*c) : 0;
}

XCategory* SettingsStore::CategoryAt(int index) const {
    if (index < 0 || index >= static_cast<int>(categories.size())) return nullptr;
    return categories[static_cast<size_t>(index)].get();
}

bool SettingsStore::IsOpenCategory(int index) const {
    return openCategory != nullptr && CategoryAt(index) == openCategory;
}

XShortcut* SettingsStore::GetOpenCategoryItem(int position) const {
    return openCategory ? openCategory->GetItem(position) : nullptr;
}

int SettingsStore::GetOpenCategoryCount() const { return openCategory ? openCategory->GetCount() : 0; }

int SettingsStore::OpenCategoryIndexOfShown(int n) const {
    if (!openCategory || n < 0) return -1;
    return openCategory->IndexOfShown(n);
}

#pragma once
// Owns the categories and the user's own shortcuts that the bar shows.
#include <memory>
#include <vector>

#include "catalogue/Category.h"

class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Writes the settings file from memory; returns 1.
    int SaveAll();

    int CountShownCategories() const;
    // Index in `categories` of the n-th category holding a shown shortcut; -1 without
    // categories; the last index when fewer such categories exist.
    int CategoryIndexOfShown(int n) const;
    int CountShownItems(int index) const;
    XCategory* CategoryAt(int index) const;
    bool IsOpenCategory(int index) const;
    XShortcut* GetOpenCategoryItem(int position) const;
    int GetOpenCategoryCount() const;
    int OpenCategoryIndexOfShown(int n) const;

    std::unique_ptr<XCategory> userCategory;
    std::vector<std::unique_ptr<XCategory>> categories;
    XCategory* openCategory = nullptr;  // not owned
};

// A category is shown when at least one of its shortcuts is.
int CountShownShortcuts(XCategory& category);

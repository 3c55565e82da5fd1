#include "store/PendingPictures.h"

#include <chrono>

#include "shell/MakeShortcut.h"
#include "shell/TargetCache.h"
#include "store/SettingsStore.h"

PendingPictures::PendingPictures(SettingsStore& store) : store_(store) {}

PendingPictures::~PendingPictures() = default;

bool PendingPictures::Any() const
{
    for (const auto& category : store_.categories) {
        for (int i = 0; i < category->GetCount(); ++i) {
            const XShortcut* shortcut = category->GetItem(i);
            if (shortcut && shortcut->picturePending)
                return true;
        }
    }
    return false;
}

bool PendingPictures::MakeSome(int budgetMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(budgetMs);
    for (const auto& category : store_.categories) {
        for (int i = 0; i < category->GetCount(); ++i) {
            XShortcut* shortcut = category->GetItem(i);
            if (shortcut && MakePendingPicture(*shortcut, &Targets()) && Clock::now() >= end)
                return EndPassWhenDone();
        }
    }
    targets_.reset();
    return false;
}

void PendingPictures::MakeAll(XCategory& category)
{
    MakePendingPictures(category, &Targets());
    EndPassWhenDone();
}

void PendingPictures::MakeAll()
{
    for (const auto& category : store_.categories)
        MakePendingPictures(*category, &Targets());
    targets_.reset();
}

TargetCache& PendingPictures::Targets()
{
    if (!targets_)
        targets_ = std::make_unique<TargetCache>();
    return *targets_;
}

bool PendingPictures::EndPassWhenDone()
{
    const bool left = Any();
    if (!left)
        targets_.reset();
    return left;
}

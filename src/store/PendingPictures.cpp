#include "store/PendingPictures.h"

#include <objbase.h>

#include <chrono>
#include <system_error>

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
            if (shortcut && MakePendingPicture(*shortcut, store_.metrics.PictureEdge(), &Targets()) && Clock::now() >= end)
                return EndPassWhenDone();
        }
    }
    targets_.reset();
    return false;
}

void PendingPictures::MakeAll(XCategory& category)
{
    MakePendingPictures(category, store_.metrics.PictureEdge(), &Targets());
    EndPassWhenDone();
}

void PendingPictures::MakeAll()
{
    for (const auto& category : store_.categories)
        MakePendingPictures(*category, store_.metrics.PictureEdge(), &Targets());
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

namespace {

void MakePictures(const std::vector<XShortcut*>& shortcuts, int edge)
{
    TargetCache targets;
    for (XShortcut* shortcut : shortcuts)
        MakePendingPicture(*shortcut, edge, &targets);
}

}  // namespace

PicturesInBackground::PicturesInBackground(XCategory& category, int edge)
{
    for (int i = 0; i < category.GetCount(); ++i)
        if (XShortcut* shortcut = category.GetItem(i); shortcut && shortcut->picturePending)
            shortcuts_.push_back(shortcut);
    if (shortcuts_.empty())
        return;
    try {
        thread_ = std::thread([this, edge] {
            // The shell's item and image-list calls want COM on the calling thread.
            const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            MakePictures(shortcuts_, edge);
            if (SUCCEEDED(com))
                ::CoUninitialize();
        });
    } catch (const std::system_error&) {
        MakePictures(shortcuts_, edge);  // no thread to be had: made here and now
    }
}

PicturesInBackground::~PicturesInBackground()
{
    if (thread_.joinable())
        thread_.join();
}

/*
 * Fills in the pictures that shortcuts still wait for, in one of two ways. PendingPictures walks
 * the store's categories on the caller's thread and keeps one TargetCache between calls until Any
 * finds nothing left. PicturesInBackground copies the waiting shortcuts of one category, makes
 * pictures on the copies in a thread, then joins it and moves each picture back to a stored
 * shortcut with the same source fields.
 */
#include "store/PendingPictures.h"

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "shell/MakeShortcut.h"
#include "shell/TargetCache.h"
#include "store/SettingsStore.h"

PendingPictures::PendingPictures(SettingsStore& store) : store_(store) {}

// Defaulted here because the header only forward-declares TargetCache, and unique_ptr needs the
// complete type to delete it.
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
            // The clock is read only after MakePendingPicture returns true, so a budget of 0 still
            // gets as far as the first such shortcut.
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
    // While other categories still have pictures waiting, the cache stays for the next MakeSome to
    // reuse.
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

void MakePictures(const std::vector<std::unique_ptr<XShortcut>>& shortcuts, int edge)
{
    // Local to this call, so on the thread it is destroyed before CoUninitialize runs.
    TargetCache targets;
    for (const auto& shortcut : shortcuts)
        MakePendingPicture(*shortcut, edge, &targets);
}

// What ShortcutImage makes a picture from.
bool SamePictureSource(const XShortcut& a, const XShortcut& b)
{
    // All four fields must agree: index 0 and index 3 of one iconpath are different pictures.
    return a.nameid == b.nameid && a.iconpath == b.iconpath && a.command == b.command && a.iconindex == b.iconindex;
}

}  // namespace

PicturesInBackground::PicturesInBackground(XCategory& category, int edge) : category_(category), edge_(edge)
{
    for (int i = 0; i < category.GetCount(); ++i) {
        const XShortcut* stored = category.GetItem(i);
        if (!stored || !stored->picturePending)
            continue;
        auto copy = std::make_unique<XShortcut>();
        copy->CopyFrom(*stored);
        if (copy->picturePending)
            made_.push_back(std::move(copy));
    }
    if (made_.empty())
        return;
    try {
        thread_ = std::thread([this, edge] {
            // The shell's item and image-list calls want COM on the calling thread.
            const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            MakePictures(made_, edge);
            // S_FALSE counts as success too and needs its matching CoUninitialize; after a failure
            // there is nothing to balance.
            if (SUCCEEDED(com))
                ::CoUninitialize();
        });
    } catch (const std::system_error&) {
        MakePictures(made_, edge);  // no thread to be had: made here and now
    }
}

PicturesInBackground::~PicturesInBackground()
{
    // Not joinable when nothing was pending or the thread could not start. The join must come
    // before Apply, which reads and empties made_.
    if (thread_.joinable())
        thread_.join();
    Apply();
}

void PicturesInBackground::Apply()
{
    for (int i = 0; i < category_.GetCount(); ++i) {
        XShortcut* stored = category_.GetItem(i);
        if (!stored || !stored->picturePending)
            continue;
        // A made picture may be null (no icon to be had); that is an answer too.
        auto made = std::find_if(made_.begin(), made_.end(), [stored](const std::unique_ptr<XShortcut>& m) {
            return m && !m->picturePending && SamePictureSource(*stored, *m);
        });
        if (made == made_.end()) {
            // Added or changed while the thread ran, or a second shortcut with the same picture.
            MakePendingPicture(*stored, edge_);
            continue;
        }
        stored->image = std::move((*made)->image);
        stored->picturePending = false;
        // The slot stays in made_ as null, which is why the search tests m first; two shortcuts
        // with equal sources each take their own copy.
        made->reset();  // given away
    }
}

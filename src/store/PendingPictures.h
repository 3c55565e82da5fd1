#pragma once
// The pictures a load left for later (see PictureTiming): made a few at a time while the bar is
// idle, or all of a category at once when it is about to be shown. One file cache serves a whole
// pass, so a file that many shortcuts name is extracted once.
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/Category.h"

class SettingsStore;
class TargetCache;

class PendingPictures {
public:
    explicit PendingPictures(SettingsStore& store);
    ~PendingPictures();
    PendingPictures(const PendingPictures&) = delete;
    PendingPictures& operator=(const PendingPictures&) = delete;

    // Whether any category shortcut still waits for its picture.
    bool Any() const;
    // Makes pending pictures, in bar order, until budgetMs have passed (at least one picture);
    // returns whether any are left.
    bool MakeSome(int budgetMs);
    void MakeAll(XCategory& category);
    void MakeAll();

private:
    // The cache lives for one pass: files come and go while the bar runs.
    TargetCache& Targets();
    // Whether pictures are left; ends the pass when none are.
    bool EndPassWhenDone();

    SettingsStore& store_;
    std::unique_ptr<TargetCache> targets_;
};

// Makes the pending pictures of one category, edge pixels square, on a thread of its own while the caller goes on
// (the start reads the categories meanwhile). The thread works on copies and never touches the
// category: the destructor, on the caller's thread, waits for it and gives each picture to the
// shortcut still waiting for a picture from the same file, command and index. What the caller
// added or changed meanwhile gets its picture there and then; a shortcut the caller gave a
// picture meanwhile keeps it. Once the helper is gone no shortcut of the category waits.
class PicturesInBackground {
public:
    PicturesInBackground(XCategory& category, int edge);
    ~PicturesInBackground();
    PicturesInBackground(const PicturesInBackground&) = delete;
    PicturesInBackground& operator=(const PicturesInBackground&) = delete;

private:
    void Apply();

    XCategory& category_;
    int edge_;
    std::vector<std::unique_ptr<XShortcut>> made_;  // the thread's alone until it is joined
    std::thread thread_;
};

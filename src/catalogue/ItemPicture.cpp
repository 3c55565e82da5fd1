#include "catalogue/ItemPicture.h"

#include <atomic>

// The picture thread of a load makes pictures too: both counters are atomic.
ItemId NewItemId() {
    static std::atomic<ItemId> next{0};
    return ++next;
}

std::uint64_t ItemPicture::NewStamp() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

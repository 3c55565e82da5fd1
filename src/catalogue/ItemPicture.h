#pragma once
// The picture of a shortcut or a category. Every replacement gets a new stamp, so whoever keeps
// something made from a picture (a cached frame, a mirror image) can tell a new picture from the
// old one even when the new one happens to sit at the old one's address.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "gfx/Gdiplus.h"

// Identity of a shortcut or category: it stays with the item through reordering, through the
// copies the settings dialog edits and through a reload. 0 is no item.
using ItemId = std::uint32_t;
ItemId NewItemId();

class ItemPicture {
public:
    ItemPicture() = default;
    template <class T, class = std::enable_if_t<std::is_base_of_v<Gdiplus::Image, T>>>
    ItemPicture(std::unique_ptr<T> image) : image_(std::move(image)), stamp_(NewStamp()) {}
    ItemPicture(ItemPicture&&) noexcept = default;
    ItemPicture& operator=(ItemPicture&&) noexcept = default;
    template <class T, class = std::enable_if_t<std::is_base_of_v<Gdiplus::Image, T>>>
    ItemPicture& operator=(std::unique_ptr<T> image) {
        image_ = std::move(image);
        stamp_ = NewStamp();
        return *this;
    }
    ItemPicture& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset(Gdiplus::Image* image = nullptr) {
        image_.reset(image);
        stamp_ = NewStamp();
    }
    Gdiplus::Image* get() const { return image_.get(); }
    Gdiplus::Image* operator->() const { return image_.get(); }
    Gdiplus::Image& operator*() const { return *image_; }
    explicit operator bool() const { return image_ != nullptr; }
    friend bool operator==(const ItemPicture& picture, std::nullptr_t) { return !picture.image_; }
    // Differs for every picture ever put in any item; 0 for none yet.
    std::uint64_t Stamp() const { return stamp_; }

private:
    static std::uint64_t NewStamp();

    std::unique_ptr<Gdiplus::Image> image_;
    std::uint64_t stamp_ = 0;
};

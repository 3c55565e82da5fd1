#pragma once
// Pictures of shortcuts and categories: icons of files, modules and shell objects turned into
// square GDI+ bitmaps of the edge the caller asks for (the bar's picture edge) with their alpha
// channel kept, re-encoded through PNG so they no longer depend on the handles and modules they
// came from.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Gdiplus.h"

class TargetCache;

struct LangTable;

// The picture for a shortcut: a module's icon group (".dll"/".cpl" icon paths), else the shell's
// thumbnail or icon for the path or parsing name, else PNG 303/304. Always edge square;
// null only when even the default picture is missing. With targets, a picture taken from the
// system image list is made once per icon of the list, however many files show it.
std::unique_ptr<Gdiplus::Bitmap> GetShortcutIcon(const std::wstring& iconPath, const std::wstring& command,
                                                 int iconIndex, int edge, TargetCache* targets = nullptr);

// The icon group with resource id `id` (1..65535) of a module, at edge; null when missing.
std::unique_ptr<Gdiplus::Bitmap> LoadModuleIcon(const std::wstring& path, int id, int edge);

// The shell's thumbnail (centered) or icon for a path or parsing name at edge; null when the
// shell does not know the name.
std::unique_ptr<Gdiplus::Bitmap> GetShellItemImage(const std::wstring& name, int edge, TargetCache* targets = nullptr);

// The icon at its own size with straight alpha; an icon without an alpha channel takes its
// transparency from the mask. Null for a null or unreadable icon.
std::unique_ptr<Gdiplus::Bitmap> IconToImage(HICON icon);

// Pixels are 32-bit ARGB values (blue in the lowest byte). The source rows are copied in their
// stored order, centered on a transparent canvas; parts outside the canvas are cut.
std::unique_ptr<Gdiplus::Bitmap> PixelsToImage(const std::uint32_t* pixels, int srcWidth, int srcHeight,
                                               int canvasWidth, int canvasHeight);

// Bottom-up pixels (first stored row is the bottom of the picture) to an upright picture.
std::unique_ptr<Gdiplus::Bitmap> FlippedPixelsToImage(const std::uint32_t* pixels, int width, int height);

// A small icon the shell drew in the middle of a large frame, enlarged to fill the picture with a
// one-pixel margin. Bottom-up pixels.
std::unique_ptr<Gdiplus::Bitmap> CropToContent(int width, int height, const std::uint32_t* pixels);

// Whether bottom-up pixels look like the shell's frame around a small icon.
bool IsFramedIcon(const std::uint32_t* pixels, int width, int height);

// Resource number of the 32-pixel picture of a category (the other sizes follow it, see
// BarMetrics::PictureVariant), found by comparing the title with the category texts, ignoring case.
int CategoryImageBase(const std::wstring& title);
int CategoryImageBase(const std::wstring& title, const LangTable& texts);

// The category picture for a title, the variant for edge; null when the resource is missing.
std::unique_ptr<Gdiplus::Bitmap> LoadCategoryImage(const std::wstring& title, int edge);

// A picture scaled (aspect kept, centered) to edge square; returned unchanged when it already has
// that size.
std::unique_ptr<Gdiplus::Bitmap> FitToIconSize(std::unique_ptr<Gdiplus::Bitmap> image, int edge);

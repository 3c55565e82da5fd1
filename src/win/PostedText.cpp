#include "win/PostedText.h"

#include "win/UniqueHandle.h"

namespace {

using UniqueLocalText = UniqueResource<NullEmptyTraits<wchar_t*, ::LocalFree>>;

}  // namespace

bool PostOwnedText(HWND window, UINT message, wchar_t* text) {
    UniqueLocalText owned(text);
    // A null window would post to this thread's queue, where no handler frees the text.
    if (!owned || !window) return false;
    if (!::PostMessageW(window, message, reinterpret_cast<WPARAM>(owned.Get()), 1)) return false;
    owned.Release();  // the receiver's now
    return true;
}

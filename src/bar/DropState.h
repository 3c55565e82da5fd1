#pragma once
// How far another program's drag over the bar has got: nothing decided yet (it has not reached
// the shortcuts), refused for the rest of the drag, or let in with its stand-in on the bar. A drag
// let in holds a reference to its data object until the state is reset, which the drop and the
// drag leaving do: kept past the drop it would keep the source's object alive (and, under Wine,
// cost the bar a handle for good).
#include <objidl.h>

#include "win/ComPtr.h"

class DropState {
public:
    enum class Stage { kUndecided, kRefused, kAdmitted };

    DropState() = default;
    DropState(const DropState&) = delete;
    DropState& operator=(const DropState&) = delete;

    Stage Current() const { return stage_; }
    bool Undecided() const { return stage_ == Stage::kUndecided; }
    bool Refused() const { return stage_ == Stage::kRefused; }
    bool Admitted() const { return stage_ == Stage::kAdmitted; }
    // The data object of a drag let in; null otherwise.
    IDataObject* Data() const { return data_.Get(); }

    // The drag comes in with `data`, which is held until Refuse or Reset; a drag without a data
    // object has nothing to come in and is refused.
    void Admit(IDataObject* data) {
        data_ = ComPtr<IDataObject>::Share(data);
        stage_ = data ? Stage::kAdmitted : Stage::kRefused;
    }
    // Nothing of this drag comes in.
    void Refuse() {
        data_.Reset();
        stage_ = Stage::kRefused;
    }
    // The drag is over, or a new one begins.
    void Reset() {
        data_.Reset();
        stage_ = Stage::kUndecided;
    }

private:
    Stage stage_ = Stage::kUndecided;
    ComPtr<IDataObject> data_;
};

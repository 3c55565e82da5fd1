#pragma once
// A data object that counts the references taken to it, to show that what holds it lets each go
// exactly once. It lives on the test's stack (Release never deletes it) and hands every question
// on to the data object it wraps, or answers that it offers nothing.
#include <windows.h>
#include <objidl.h>

#include "win/ComPtr.h"

class CountingDataObject final : public IDataObject {
public:
    explicit CountingDataObject(IDataObject* wrapped = nullptr) : wrapped_(ComPtr<IDataObject>::Share(wrapped)) {}
    CountingDataObject(const CountingDataObject&) = delete;
    CountingDataObject& operator=(const CountingDataObject&) = delete;

    // References others hold: each AddRef counts one up, each Release one down. Below zero is a
    // release too many.
    LONG Held() const { return held_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++held_ + 1); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--held_ + 1); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        return wrapped_ ? wrapped_->GetData(format, medium) : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
        return wrapped_ ? wrapped_->GetDataHere(format, medium) : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return wrapped_ ? wrapped_->QueryGetData(format) : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
        return wrapped_ ? wrapped_->GetCanonicalFormatEtc(in, out) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        return wrapped_ ? wrapped_->SetData(format, medium, release) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (wrapped_) return wrapped_->EnumFormatEtc(direction, formats);
        if (formats) *formats = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override {
        return wrapped_ ? wrapped_->DAdvise(format, flags, sink, connection) : OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override {
        return wrapped_ ? wrapped_->DUnadvise(connection) : OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advises) override {
        if (wrapped_) return wrapped_->EnumDAdvise(advises);
        if (advises) *advises = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    ComPtr<IDataObject> wrapped_;
    LONG held_ = 0;
};

#pragma once
// Transient records of one catalogue load: an item, its launch targets and its advertisement.
#include <memory>
#include <string>
#include <vector>

class CSubitem {
public:
    virtual ~CSubitem() = default;
    CSubitem() = default;
    CSubitem(const CSubitem&) = default;
    CSubitem& operator=(const CSubitem&) = default;
    CSubitem(CSubitem&&) = default;
    CSubitem& operator=(CSubitem&&) = default;
    virtual void CopyFrom(const CSubitem& other) { *this = other; }

    std::wstring Path, Title, Desc, Name, ownerCISCode;
    int tbRequired = 0;
};

class CAdurl {
public:
    virtual ~CAdurl() = default;
    CAdurl() = default;
    CAdurl(const CAdurl&) = default;
    CAdurl& operator=(const CAdurl&) = default;
    CAdurl(CAdurl&&) = default;
    CAdurl& operator=(CAdurl&&) = default;
    virtual void CopyFrom(const CAdurl& other) { *this = other; }

    std::wstring URL, FromDate, ToDate;
};

class CSw {
public:
    virtual ~CSw() = default;
    CSw() = default;
    CSw(const CSw& other) { CSw::CopyFrom(other); }
    CSw& operator=(const CSw& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    CSw(CSw&&) = default;
    CSw& operator=(CSw&&) = default;
    // Deep copy; a features or sub-item list that is absent or empty in other is absent here.
    virtual void CopyFrom(const CSw& other);

    std::wstring fileName, CISCode, sourceLabel, CheckType, CheckRoot, displayName, ItemType, InstallFile,
        InstallPara1, installFamily, InstallType, MediaSequence;
    int mediaSequenceNumber = 0;
    std::wstring MediaType, MediaSubCate, VerifyAttribute, VerifyPara1, Version, DisplayName, DDesc, RemovePara1,
        RemovePara2, UpdatePara1, UpdatePara2, SWCate2, InstallFileSize, InstallOrgFileSize;
    std::unique_ptr<std::vector<std::wstring>> features;  // absent until the first Feature
    std::unique_ptr<std::vector<CSubitem>> subItems;     // absent until the first SubItemInfo
    std::unique_ptr<CAdurl> adUrl;                       // absent until the first AdURL
    int tbRequired = 0;
};

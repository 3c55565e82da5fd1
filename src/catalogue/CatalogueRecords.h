#pragma once
// Transient records of one catalogue load: an item, its launch targets and its advertisement.
#include <memory>
#include <string>
#include <vector>

class CSubitem {
public:
    virtual ~CSubitem() = default;
    void CopyFrom(const CSubitem& other) { *this = other; }

    std::wstring Path, Title, Desc, Name, ownerCISCode;
    int tbRequired = 0;
};

class CAdurl {
public:
    virtual ~CAdurl() = default;
    void CopyFrom(const CAdurl& other) { *this = other; }

    std::wstring URL, FromDate, ToDate;
};

class CSw {
public:
    virtual ~CSw() = default;
    CSw() = default;
    CSw(const CSw& other) { CopyFrom(other); }
    CSw& operator=(const CSw& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    CSw(CSw&&) = default;
    CSw& operator=(CSw&&) = default;
    void CopyFrom(const CSw& other);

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

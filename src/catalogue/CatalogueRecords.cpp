/*
 * Makes one catalogue record an independent copy of another: strings and numbers are assigned, and
 * the lists and the advertisement, held by unique_ptr, are allocated anew. The copy constructor
 * and copy assignment both go through here, so a field added to CSw must be added here too or its
 * value is lost whenever a record is copied.
 */
#include "catalogue/CatalogueRecords.h"

void CSw::CopyFrom(const CSw& other) {
    // Copying onto itself would drop its own lists before reading them.
    if (this == &other) return;
    fileName = other.fileName;
    CISCode = other.CISCode;
    sourceLabel = other.sourceLabel;
    CheckType = other.CheckType;
    CheckRoot = other.CheckRoot;
    displayName = other.displayName;
    ItemType = other.ItemType;
    InstallFile = other.InstallFile;
    InstallPara1 = other.InstallPara1;
    installFamily = other.installFamily;
    InstallType = other.InstallType;
    MediaSequence = other.MediaSequence;
    mediaSequenceNumber = other.mediaSequenceNumber;
    MediaType = other.MediaType;
    MediaSubCate = other.MediaSubCate;
    VerifyAttribute = other.VerifyAttribute;
    VerifyPara1 = other.VerifyPara1;
    Version = other.Version;
    DisplayName = other.DisplayName;
    DDesc = other.DDesc;
    RemovePara1 = other.RemovePara1;
    RemovePara2 = other.RemovePara2;
    UpdatePara1 = other.UpdatePara1;
    UpdatePara2 = other.UpdatePara2;
    SWCate2 = other.SWCate2;
    InstallFileSize = other.InstallFileSize;
    InstallOrgFileSize = other.InstallOrgFileSize;
    tbRequired = other.tbRequired;
    // Lists that are absent or empty in the other record are absent in the copy.
    features.reset();
    subItems.reset();
    adUrl.reset();
    if (other.features && !other.features->empty())
        features = std::make_unique<std::vector<std::wstring>>(*other.features);
    if (other.subItems && !other.subItems->empty())
        subItems = std::make_unique<std::vector<CSubitem>>(*other.subItems);
    // Unlike the lists, an advertisement is copied whenever it is present, even if all its strings
    // are empty.
    if (other.adUrl) adUrl = std::make_unique<CAdurl>(*other.adUrl);
}

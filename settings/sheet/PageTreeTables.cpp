/*
 * Builds the settings window's four page-tree tables from one constant list of titles and parents,
 * derives the DVR family's table at compile time by adding frame captions, and maps a product id
 * to its table. Each global is its own mutable copy, so a rebuild that writes item handles into
 * one table leaves the others and the constant rows untouched.
 */
#include "settings/sheet/PageTreeTables.h"

#include "core/session/DeviceModel.h"

namespace {

// Titles and parents, the same for every model.
constexpr PageTreeTable kPlainRows = {{
    {nullptr, nullptr, "Network", nullptr, nullptr},
    {nullptr, nullptr, "DDNS", "Network", nullptr},
    {nullptr, nullptr, "Mail", "Network", nullptr},
    {nullptr, nullptr, "FTP", "Network", nullptr},
    {nullptr, nullptr, "Server Time Config", "Network", nullptr},
    {nullptr, nullptr, "DVR", nullptr, nullptr},
    {nullptr, nullptr, "Device", "DVR", nullptr},
    {nullptr, nullptr, "Detection", "DVR", nullptr},
    {nullptr, nullptr, "Network Backup", "DVR", nullptr},
    {nullptr, nullptr, "Search List", "DVR", nullptr},
    {nullptr, nullptr, "Timer Record", "DVR", nullptr},
    {nullptr, nullptr, "Date", "DVR", nullptr},
    {nullptr, nullptr, "Record Setting", "DVR", nullptr},
    {nullptr, nullptr, "Alarm", nullptr, nullptr},
    {nullptr, nullptr, "Alarm List", "Alarm", nullptr},
    {nullptr, nullptr, "General", nullptr, nullptr},
    {nullptr, nullptr, "Account", "General", nullptr},
    {nullptr, nullptr, "Peripheral", "General", nullptr},
    {nullptr, nullptr, "Online User Info", "General", nullptr},
    {nullptr, nullptr, "File Path", "General", nullptr},
}};

// The DVR family's table: the same rows with the frame's captions.
constexpr PageTreeTable WithDvrCaptions(PageTreeTable table) {
    // Title and frame-caption pairs; a title absent here keeps a null caption.
    constexpr const char* kCaptions[][2] = {
        {"DVR", "DVR-CAMERA"},
        {"Device", "DVR-Device"},
        {"Detection", "DVR-Detection"},
        {"Network Backup", "DVR-Network Backup"},
        {"Search List", "DVR-Search List"},
        {"Timer Record", "DVR-Timer Record"},
        {"Date", "DVR-Date"},
        {"Record Setting", "DVR-Record"},
    };
    // Every row is compared with every pair, and a match sets the caption: the "Record Setting"
    // row gets "DVR-Record". Each title in the plain rows is non-null, so the string_view built
    // from it is valid.
    for (PAGE_TREE_ITEM& row : table)
        for (const auto& caption : kCaptions)
            if (std::string_view(row.lpszTitle) == caption[0])
                row.lpszCaption = caption[1];
    return table;
}
// Evaluated at compile time; kPlainRows keeps its null captions because the function works on a
// copy.
constexpr PageTreeTable kDvrRows = WithDvrCaptions(kPlainRows);

} // namespace

PageTreeTable g_PageTreeK32R = kPlainRows;
PageTreeTable g_PageTreeDvr = kDvrRows;
PageTreeTable g_PageTreeK77S = kPlainRows;
PageTreeTable g_PageTreeK40T = kPlainRows;
PAGE_TREE_ITEM* g_lpPageTree = nullptr;

// The model checks run in this order and the first match wins; an id that none of them accepts
// gets nullptr.
PAGE_TREE_ITEM* PageTreeOfProduct(std::string_view productId) {
    if (IsModelK32R(productId))
        return g_PageTreeK32R.data();
    if (IsModelK87RFamily(productId))
        return g_PageTreeDvr.data();
    if (IsModelK77SFamily(productId))
        return g_PageTreeK77S.data();
    if (IsModelK40T(productId))
        return g_PageTreeK40T.data();
    return nullptr;
}

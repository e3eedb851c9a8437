// The page trees of the settings window: one table a model family, each row a
// page title, its parent's title and the caption the page frame shows for it.
// All four tables hold the same titles and parents; only the DVR family's has
// captions. A rebuild of the tree fills in the item handles of the table it uses.
#pragma once

#include <array>
#include <string_view>

class QTreeWidgetItem;

struct PAGE_TREE_ITEM {
    QTreeWidgetItem* hItem;       // this row's item in the current tree, or nullptr
    QTreeWidgetItem* hParentItem; // the parent row's item, filled during a rebuild
    const char* lpszTitle;        // equals the page's title
    const char* lpszParentTitle;  // nullptr for a top-level row
    const char* lpszCaption;      // frame caption instead of the title, or nullptr
};

constexpr int kPageTreeRows = 20;

using PageTreeTable = std::array<PAGE_TREE_ITEM, kPageTreeRows>;

extern PageTreeTable g_PageTreeK32R;
extern PageTreeTable g_PageTreeDvr;
extern PageTreeTable g_PageTreeK77S;
extern PageTreeTable g_PageTreeK40T;
// The table the last rebuild used.
extern PAGE_TREE_ITEM* g_lpPageTree;

// The table of a product id; nullptr for a model without one.
PAGE_TREE_ITEM* PageTreeOfProduct(std::string_view productId);

/*
 * Looks up layout rows, with out-of-range indices falling back to row 0, and reads a row's words
 * by number.
 */
#include "mainwnd/LayoutGeometry.h"

#include <cstring>

#include "mainwnd/LayoutTable.h"

const LayoutGeometry_Struct& LayoutRow(unsigned index) {
    return g_LayoutGeometry[index < kLayoutRowCount ? index : 0];
}

uint16_t LayoutWord(const LayoutGeometry_Struct& row, int n) {
    if (n < 0 || n >= kLayoutWordCount)
        return 0;
    uint16_t words[kLayoutWordCount];
    // The byte copy yields the row's fields in declaration order, matching the word numbers in the
    // struct's comments.
    std::memcpy(words, &row, sizeof(words));
    return words[n];
}

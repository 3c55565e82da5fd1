#pragma once
// The rule every drag-reorder of an ordered list follows, on the bar and in the strip.

// Where the item at `from` of a list of `count` items goes when dragged over gap `gap`
// (0 before the first item, count after the last, -1 over no gap): left of its slot it
// takes the gap's index, right of it the index before the gap. -1 when it stays.
constexpr int ReorderTarget(int from, int gap, int count) {
    if (from < 0 || gap < 0 || gap > count) return -1;
    if (gap < from) return gap;
    if (gap - 1 > from) return gap - 1;
    return -1;
}

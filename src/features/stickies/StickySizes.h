#pragma once

#include "store/model/FlyoutSize.h"

namespace pellorin {

// The lengths of the stickies flyout and its pieces for a flyout size: each base value scaled
// by the size and taken to the half point; the derived lengths are not rounded again.
struct StickySizes {
    explicit StickySizes(FlyoutSize size);

    double cardWidth;
    double cardPadding;
    double columnSpacing;
    double smallSpacing;
    double paneHeight;
    double buttonAllowance;
    double tileGap;
    double listColumnWidth;
    double cornerRadius;
    double tileRadius;
    double sheetPadding;
    double textSize;
    double buttonSpacing;
    double tileInset;
    double badgeSymbol;
    double badgeInset;
    double barPadding;
    double glowBlur;
    double emptySymbol;
    double labelSize;
    double newSymbol;
    double newWidth;
    double newHeight;

    double contentWidth() const { return cardWidth - 2 * cardPadding; }
    // Below a list or grid: the room left above the new-sticky button and its 8 fixed points.
    double listHeight() const { return paneHeight - buttonAllowance - 8; }
    double tileSize() const { return (contentWidth() - 2 * tileGap) / 3; }
    double sheetWidth() const { return cardWidth - 3 * cardPadding - listColumnWidth; }
    double sheetHeight() const { return paneHeight; }
};

} // namespace pellorin

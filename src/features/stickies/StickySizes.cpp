/*
 * Fills the lengths of the stickies flyout by passing each base value through scaled() once, at
 * construction.
 */
#include "features/stickies/StickySizes.h"

namespace pellorin {

// The derived lengths build on these: with the base values unchanged, sheetWidth() is 440 - 3 × 20
// - 100 = 280, so a wider card padding narrows the sheet.
StickySizes::StickySizes(FlyoutSize size)
    : cardWidth(scaled(size, 440))
    , cardPadding(scaled(size, 20))
    , columnSpacing(scaled(size, 12))
    , smallSpacing(scaled(size, 8))
    , paneHeight(scaled(size, 300))
    , buttonAllowance(scaled(size, 32))
    , tileGap(scaled(size, 10))
    , listColumnWidth(scaled(size, 100))
    , cornerRadius(scaled(size, 10))
    , tileRadius(scaled(size, 8))
    , sheetPadding(scaled(size, 14))
    , textSize(scaled(size, 13))
    , buttonSpacing(scaled(size, 4))
    , tileInset(scaled(size, 9))
    , badgeSymbol(scaled(size, 9))
    , badgeInset(scaled(size, 6))
    , barPadding(scaled(size, 5))
    , glowBlur(scaled(size, 2))
    , emptySymbol(scaled(size, 18))
    , labelSize(scaled(size, 12))
    , newSymbol(scaled(size, 11))
    , newWidth(scaled(size, 100))
    , newHeight(scaled(size, 32))
{
}

} // namespace pellorin

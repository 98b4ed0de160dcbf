#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace pellorin::gallery {

// One picture of the gallery: a widget made afresh for every look and flyout size. The
// gallery puts it on a canvas whose environment carries the look and the size, so the widget
// reads them as it would inside a flyout or on the dock.
struct GalleryEntry {
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    GalleryEntry(QString entryName, QString entryGroup, Factory factory, QSize fixedSize = {},
                 bool byFlyoutSize = true)
        : name(std::move(entryName))
        , group(std::move(entryGroup))
        , make(std::move(factory))
        , size(fixedSize)
        , perFlyoutSize(byFlyoutSize)
    {
    }

    QString name;  // file name stem: lower case, words joined by "-"
    QString group; // "kit", "card", "flyout", ...: the sub-folder of the output
    Factory make;
    // The widget's size; empty means its sizeHint().
    QSize size;
    // Whether the widget is drawn once per flyout size (flyout pieces) or once per look at the
    // regular size (the dock and its cards, which do not depend on it).
    bool perFlyoutSize;
};

std::vector<GalleryEntry>& galleryEntries();

struct GalleryRegistration {
    explicit GalleryRegistration(GalleryEntry entry) { galleryEntries().push_back(std::move(entry)); }
};

} // namespace pellorin::gallery

// Registers an entry from a file in tools/gallery/entries/ (each such file is compiled into
// the gallery program itself, so nothing is lost to the linker):
//
//   PELLORIN_GALLERY_ENTRY(flyoutCard, {"flyout-card", "kit", [] { return std::make_unique<FlyoutCard>(...); }});
#define PELLORIN_GALLERY_ENTRY(id, ...) \
    static const ::pellorin::gallery::GalleryRegistration galleryRegistration_##id { ::pellorin::gallery::GalleryEntry __VA_ARGS__ }

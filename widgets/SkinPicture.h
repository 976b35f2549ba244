#pragma once

#include "resources/Bitmaps.h"

#include <QPixmap>

// A skin bitmap by its ID, decoded when it is first drawn: a page built
// only to scan with its settings, or a button's hover look never shown,
// costs no decoding.
class SkinPicture {
  public:
    SkinPicture() = default;
    explicit SkinPicture(int id) : id_(id) {}

    // Null when the ID is 0 or the program has no such bitmap.
    const QPixmap& pixmap() const {
        if (id_ != 0) {
            pixmap_ = resources::bitmap(id_);
            id_ = 0;
        }
        return pixmap_;
    }
    bool isNull() const { return pixmap().isNull(); }

  private:
    mutable int id_ = 0;
    mutable QPixmap pixmap_;
};

#include "widgets/SkinStyle.h"

namespace skin {

QFont font(double pixelSize, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Font merging stays on, so a language the face lacks still shows.
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace skin

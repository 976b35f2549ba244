#pragma once

// The data-exchange messages every page shows when a field refuses its text.

#include <QString>

namespace profiles {

inline const QString kTooLongMessage = QStringLiteral("“请填入不多于%1个的字符。”");
inline const QString kNotIntegerMessage = QStringLiteral("请键入一个整数。");
inline const QString kRangeMessage = QStringLiteral("“请填入一个在%1和%2之间的整数。”");

}  // namespace profiles

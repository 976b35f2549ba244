#pragma once

// The data-exchange messages every page shows when a field refuses its text.

#include <QCoreApplication>
#include <QString>

namespace profiles {

inline QString kTooLongMessage() {
    return QCoreApplication::translate("ExchangeMessages",
                                       "Please enter no more than %1 characters.");
}
inline QString kNotIntegerMessage() {
    return QCoreApplication::translate("ExchangeMessages", "Please enter a whole number.");
}
inline QString kRangeMessage() {
    return QCoreApplication::translate("ExchangeMessages",
                                       "Please enter a whole number between %1 and %2.");
}

}  // namespace profiles

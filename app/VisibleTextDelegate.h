#pragma once

#include "core/ErrorText.h"

#include <QStyledItemDelegate>

// Draws every text of a view as the operator must read it: a control character as its picture, a character
// that shows nothing or turns the text around as its code point, so that two names that differ never look
// alike in the list.
class VisibleTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return visible(QStyledItemDelegate::displayText(value, locale));
    }
};

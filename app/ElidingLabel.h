#pragma once

#include <QLabel>

// A label that ends in "…" when it has less room than its text, rather than cutting it or widening what holds
// it; the whole text stays its text (and its hint, where its owner sets one).
class ElidingLabel final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

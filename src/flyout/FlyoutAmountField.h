#pragma once

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QGraphicsDropShadowEffect;

namespace pellorin {

class AmountField;

// The flyout's amount box: a currency symbol and an AmountField in a rounded field that
// lights up in the accent colour while the amount is being edited. Its metrics follow the
// flyout size of the environment; the typed text stays 13 points at every size.
//
// Like AmountField it holds no amount of its own: amountChanged() reports every cleaned
// edit, setAmount() hands the caller's value back, Return reports submitted().
class FlyoutAmountField : public QWidget {
    Q_OBJECT

public:
    FlyoutAmountField(const QString& prompt, const QString& symbol, Qt::Alignment alignment = Qt::AlignLeft,
                      QWidget* parent = nullptr);

    void setAmount(const QString& text);
    QString amount() const;

    AmountField* field() const { return field_; }
    // True while the inner field is being edited.
    bool isFocused() const { return focused_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void amountChanged(const QString& text);
    void submitted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setFocused(bool focused);
    void applyMetrics();
    void applyColors();

    QHBoxLayout* layout_ = nullptr;
    QLabel* symbol_ = nullptr;
    AmountField* field_ = nullptr;
    QGraphicsDropShadowEffect* glow_ = nullptr;
    QVariantAnimation focusAnimation_;
    bool focused_ = false;
    // 0 idle, 1 focused; eased between the two.
    double focusProgress_ = 0;
};

} // namespace pellorin

#pragma once

#include <QString>
#include <QWidget>

namespace pellorin {

// A problem told in a flyout: the symbol "exclamationmark.triangle.fill" before the text, in
// the system font at 12 (scaled), both in the look's warning colour, the text wrapping onto
// as many lines as it needs.
class FlyoutProblemLabel final : public QWidget {
    Q_OBJECT

public:
    explicit FlyoutProblemLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the symbol is drawn, beside the first line of the text.
    QRectF symbolRect() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    QRectF textRect(double width) const;

    QString text_;
};

} // namespace pellorin

#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace pellorin {

class AnimatedValue;

// The pop-over of a SettingInfo: the explanation wrapped at 240 px with 12 px around it, in
// the Settings palette, beside the button. It never takes the keyboard.
class SettingInfoPopover final : public QWidget {
    Q_OBJECT
public:
    SettingInfoPopover(const QString& text, QWidget* owner);

    QString text() const;

signals:
    void hoverChanged(bool over);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* label_;
};

// The small ⓘ button after a setting's name. Resting the pointer on it opens the pop-over
// after 0.22 s; it stays open while the pointer is over the button or the pop-over and closes
// 0.18 s after both are left; each hover change replaces the pending change; a click opens or
// closes it at once. A click anywhere else closes it.
class SettingInfo final : public QWidget {
    Q_OBJECT
public:
    static constexpr int openDelayMs = 220;
    static constexpr int closeDelayMs = 180;

    explicit SettingInfo(const QString& text, QWidget* parent = nullptr);
    ~SettingInfo() override;

    QString text() const { return text_; }
    bool isShown() const { return shown_; }
    bool overButton() const { return overButton_; }
    bool overPopover() const { return overPopover_; }
    // The pop-over while it is open.
    SettingInfoPopover* popover() const { return popover_; }

    // The pending delayed change, for tests that drive time themselves: its delay (none while
    // nothing is pending), and running it now as if the delay had passed.
    std::optional<int> pendingDelay() const;
    void settleNow();

    QSize sizeHint() const override;

    // The pointer entering or leaving the button and the pop-over (what the hover events call).
    void setOverButton(bool over);
    void setOverPopover(bool over);
    void setShown(bool shown);

signals:
    void shownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reconcile();
    void settle();

    QString text_;
    bool shown_ = false;
    bool overButton_ = false;
    bool overPopover_ = false;
    QTimer settling_;
    AnimatedValue* emphasis_;
    QPointer<SettingInfoPopover> popover_;
};

// A setting's name followed by its ⓘ button, 5 px apart.
class SettingLabel final : public QWidget {
    Q_OBJECT
public:
    SettingLabel(const QString& title, const QString& info, QWidget* parent = nullptr);

    QString title() const;
    SettingInfo* info() const { return info_; }

private:
    QLabel* title_;
    SettingInfo* info_;
};

} // namespace pellorin

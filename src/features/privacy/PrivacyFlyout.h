#pragma once

#include <QWidget>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCard;
class FlyoutChoiceRow;
class FlyoutHeader;
class FlyoutLinkButton;
class FlyoutRowCard;
class PaneText;
class ScreenBlur;
class ScreenLock;

// The privacy flyout: whether the screens are covered and in which look, which look the
// card's switch puts up ("Switch does"), what the card does, and "Lock Screen…", which locks
// the session at once and says so when it could not.
class PrivacyFlyout final : public QWidget {
    Q_OBJECT

public:
    PrivacyFlyout(AppStore& store, ScreenBlur& blur, ScreenLock& lock, QWidget* parent = nullptr);

    const FlyoutHeader& header() const { return *header_; }
    const FlyoutChoiceRow& choices() const { return *choices_; }
    const FlyoutRowCard& lookCard() const { return *lookCard_; }
    FlyoutLinkButton& lockButton() const { return *lockButton_; }
    QString lookTitle() const;
    QString lookSubtitle() const;
    QString lookSymbol() const { return symbol_; }
    // The sentence under the link after a failed lock; empty otherwise.
    QString lockFailure() const;

    // The subtitle of the look card: the covering look's detail, or what the stored look
    // will do ("Off — unreadable, still lit when switched on").
    static QString subtitle(bool covering, int mode, int stored);

protected:
    bool event(QEvent* event) override;

signals:
    void needsRelayout();

private:
    void refresh();
    void applyMetrics();

    AppStore& store_;
    ScreenBlur& blur_;
    ScreenLock& lock_;
    FlyoutCard* card_;
    QVBoxLayout* column_;
    FlyoutHeader* header_;
    FlyoutRowCard* lookCard_;
    QWidget* symbolView_;
    PaneText* title_;
    PaneText* subtitle_;
    FlyoutChoiceRow* choices_;
    FlyoutLinkButton* lockButton_;
    PaneText* failure_;
    QString symbol_;
};

} // namespace pellorin

#pragma once

#include "features/clipboard/model/Clip.h"

#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class AppStore;
class ClipboardWatcher;
class ClipRow;
class FlyoutCaption;
class FlyoutCard;
class FlyoutHeader;
class FlyoutIconButton;
class FlyoutLinkButton;
class FlyoutRowCard;
class FlyoutScrollList;
class StickySwatches;

// The clipboard card's flyout: the title with the number of clips and the paper button, the
// clips newest first (from seven on in a scrolling list 212 high), "Clear", and on request the
// paper chooser for the card. A click on a row copies the clip back and marks it for 1.1 s;
// resting on a row previews the clip whole beside the flyout.
class ClipboardFlyout final : public QWidget {
    Q_OBJECT
public:
    // What the rows ask of the hover preview.
    struct Preview {
        std::function<void(const Clip&, std::optional<double> anchorY)> show;
        std::function<void(const QUuid&)> hide;
        std::function<void()> fadeOut;
        std::function<bool()> isUp;
    };

    static constexpr int checkMarkMs = 1100;
    static constexpr std::size_t scrollFrom = 7;

    ClipboardFlyout(AppStore& store, ClipboardWatcher& watcher, Preview preview = {}, QWidget* parent = nullptr);

    // The relayout key: the number of clips, counted up to seven.
    static int relayoutCount(const ClipboardWatcher& watcher);

    void refresh();
    // A row's actions, as a click on it would run them.
    void copyBack(const QUuid& id);
    // How long a copy-back's check mark shows (checkMarkMs unless set); a change restarts a
    // showing mark's time.
    void setCheckMarkMs(int ms) { checkMark_.setInterval(ms); }
    void forget(const QUuid& id);
    void clear();
    void toggleSettings();

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutIconButton* paperButton() const { return paperButton_; }
    FlyoutCaption* emptyCaption() const { return emptyCaption_; }
    FlyoutLinkButton* clearButton() const { return clearButton_; }
    StickySwatches* swatches() const { return swatches_; }
    QWidget* chooser() const { return chooser_; }
    FlyoutScrollList* scrollList() const { return scroll_; }
    std::vector<ClipRow*> rows() const;
    ClipRow* row(const QUuid& id) const;
    std::optional<QUuid> justCopied() const { return justCopied_; }
    bool showingSettings() const { return showingSettings_; }

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    void setScrolling(bool scrolling);
    void applyMetrics();
    ClipRow* makeRow(const Clip& clip);

    AppStore& store_;
    ClipboardWatcher& watcher_;
    Preview preview_;
    std::optional<QUuid> justCopied_;
    bool showingSettings_ = false;
    QTimer checkMark_;

    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    QHBoxLayout* headerRow_;
    FlyoutHeader* header_;
    FlyoutIconButton* paperButton_;
    FlyoutCaption* emptyCaption_;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    FlyoutScrollList* scroll_ = nullptr;
    QWidget* footer_;
    FlyoutLinkButton* clearButton_;
    QWidget* chooser_;
    FlyoutRowCard* chooserCard_;
    StickySwatches* swatches_;
    FlyoutCaption* memoryCaption_;
    std::map<QUuid, ClipRow*> rows_;
    std::vector<QUuid> order_;
};

} // namespace pellorin

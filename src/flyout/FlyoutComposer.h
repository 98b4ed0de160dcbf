#pragma once

#include "dock/DockPalette.h"
#include "store/coding/TextLines.h"

#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class FlyoutField;
class FlyoutIconButton;

// The foot of a flyout where the user adds something: a hairline rule, then the composer's
// controls 12 points below it. Inside a FlyoutCard the card draws the rule across its whole
// body, past the padding of the column the bar stands in; elsewhere the bar draws it across
// its own width.
class FlyoutComposerBar final : public QWidget {
    Q_OBJECT
public:
    explicit FlyoutComposerBar(QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The rule's top, in the bar's coordinates.
    double ruleTop() const;
    // White at 9 % (16 % on the glass looks) on dark looks, light ink at 10 % on light ones.
    static QColor ruleColor(const DockPalette& palette);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMetrics();

    QWidget* content_;
    QVBoxLayout* layout_;
};

// Where something is typed into a flyout: a field beside a round button and, once the field
// holds more than what the trimming rule drops, a description field that fades in under
// them. It keeps both drafts until the owner is handed them: Return in either field, or the
// button, hands over the trimmed text and the description as typed (nothing for a blank
// text) and empties both fields.
class FlyoutComposer final : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& text, const QString& detail)>;
    using Trim = QString (*)(QStringView text);

    struct Options {
        QString prompt;
        int lines = 1;       // the field's most lines
        int detailLines = 1; // the description field's most lines
        QString symbol;      // the button's symbol and accessible name
        QString buttonLabel;
        // Where the field and the button sit on their shared line.
        Qt::Alignment alignment = Qt::AlignVCenter;
        // What of the text does not count: a text it trims to nothing adds nothing.
        Trim trim = trimmedBlanks;
        // The button's opacity while there is nothing to add.
        double disabledOpacity = 1;
    };

    FlyoutComposer(Options options, Submit submit, QWidget* parent = nullptr);

    const QString& draft() const { return draft_; }
    const QString& draftDetail() const { return draftDetail_; }
    FlyoutField* field() const { return field_; }
    FlyoutField* detailField() const { return detail_; }
    FlyoutIconButton* button() const { return button_; }
    bool showsDetail() const;

    // The field takes its prompt when it is made: a new prompt takes a new field, which keeps
    // the draft and the focus.
    void setPrompt(const QString& prompt);
    // Hands the draft to the owner when it holds more than the trimming rule drops.
    void submit();

protected:
    bool event(QEvent* event) override;

private:
    FlyoutField* makeField(const QString& prompt);
    void refresh();
    void applyMetrics();

    Options options_;
    Submit submit_;
    QString draft_;
    QString draftDetail_;
    QVBoxLayout* layout_;
    QHBoxLayout* line_;
    FlyoutField* field_;
    FlyoutIconButton* button_;
    QWidget* detailBox_;
    FlyoutField* detail_;
};

} // namespace pellorin

#pragma once

// The words of a settings page: its title, the group headings, the labels
// beside its controls and its hints, drawn as text over the page's artwork in
// the user's language. Each caption is a label, so the control it stands
// beside takes its accessible name from it (the label's buddy).

#include <QColor>
#include <QLabel>
#include <QRect>

#include <functional>
#include <vector>

class CSkinButton;
class QWidget;

namespace profiles {

enum class CaptionStyle {
    Title,        // the page title, top left
    Label,        // a field label, right-aligned against its control
    Text,         // a label to the right of a control or on its own
    Heading,      // a group heading with a rule running on to the box's end
    Hint,         // small muted text
    CentredHint,  // small muted text, centred in its box
    KeyName,      // the name of a scanner button above its list
};

struct Caption {
    CaptionStyle style = CaptionStyle::Label;
    QRect box;                     // where the text is set, in page pixels
    const char* source = nullptr;  // English; translated in the context "PageCaptions"
    int buddy = 0;                 // the control the caption names; 0 for none
};

// A field label to the left of a control, right-aligned against it.
Caption labelFor(int controlId, const QRect& control, const char* source);
// A group heading at height y whose rule ends at x = lineEnd.
Caption headingAt(int y, int lineEnd, const char* source);
Caption titleOf(const char* source);

// The captions every profile page shares: scan block, save block,
// compression field (which the page carries).
std::vector<Caption> frameCaptions(bool saveBlock, bool compression);
// The button-assignment page's captions; the lists by their control IDs.
std::vector<Caption> assignmentCaptions();

// One caption as a label: its font, colour and alignment; text too wide for
// the box is set smaller. Clicks pass through to the page below.
class CaptionLabel : public QLabel {
    Q_OBJECT
  public:
    CaptionLabel(const Caption& caption, QWidget* page);
    CaptionStyle style() const { return style_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    CaptionStyle style_;
};

// Creates the labels of the captions on page, below every control; a
// caption with a buddy names the control controlById gives for it.
std::vector<CaptionLabel*> addCaptions(QWidget* page, const std::vector<Caption>& captions,
                                       const std::function<QWidget*(int)>& controlById);

// Gives a page's skinned push button (Browse, Delete link, Set link) its
// words, set over its face as the generator set them before.
void setPageButtonText(CSkinButton* button, const QString& text);

// Puts the page's tab-focusable, visible controls into reading order: rows
// from top to bottom (controls whose vertical centres lie within a few
// pixels share a row), left to right in a row.
void orderTabsByReading(QWidget* page);

}  // namespace profiles

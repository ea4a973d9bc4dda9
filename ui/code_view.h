// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_CODE_VIEW_H_
#define PIXTRATE_UI_CODE_VIEW_H_

#include <QAbstractScrollArea>
#include <QString>
#include <array>
#include <string>
#include <vector>

namespace pixtrate {

// A read-only view of a long single-byte text, lines broken at LF (a CR
// before it is not shown), never wrapped. The text is kept as one string
// with a table of line starts and only the visible lines are painted, so a
// text of megabytes is taken and shown in a few milliseconds. The text can
// be selected with the mouse (Shift+click extends), Ctrl+A, and copied with
// Ctrl+C or the context menu. Text() gives back exactly what was set.
class CodeView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CodeView(QWidget* parent = nullptr);

  // Replaces the whole text and shows it from its first line.
  void SetText(std::string text);
  // Lets go of the text's memory, so that a new text of tens of megabytes
  // can be made without two being held. The view shows no text until the
  // next SetText: a caller lets no event run in between.
  void ReleaseText();
  const std::string& Text() const { return text_; }
  // Shown, word-wrapped, while there is no text: why there is no code. It
  // is no part of the text, so it is neither selected, copied nor saved.
  void SetNote(const QString& note);
  const QString& Note() const { return note_; }

  // The memory the view holds for its text, line table included.
  size_t MemoryBytes() const {
    return text_.capacity() + line_starts_.capacity() * sizeof(size_t);
  }
  int LineCount() const { return static_cast<int>(line_starts_.size()); }
  int LineHeight() const { return line_height_; }
  // Bytes from..to of the text; the selection's two ends.
  size_t SelectionStart() const { return std::min(anchor_, cursor_); }
  size_t SelectionEnd() const { return std::max(anchor_, cursor_); }
  std::string SelectedText() const;
  void SelectAll();
  void CopySelection() const;
  // The text position under a point of the viewport.
  size_t PositionAt(QPoint point) const;

 protected:
  // The frame's own paint, which marks the focus.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  static constexpr int kMargin = 2;
  // Texts from this size on are measured on two threads.
  static constexpr size_t kSplitTextFrom = size_t{1} << 20;

  void MeasureFont();
  void UpdateScrollBars();
  // The bytes of a line without its line break.
  size_t LineBegin(size_t line) const { return line_starts_[line]; }
  size_t LineEnd(size_t line) const;
  double Advance(size_t begin, size_t end) const;
  // The lines from `begin` (a line's start) to `stop` (a line break or the
  // text's end): the starts of those after the first, and the widest one's
  // advance, in 64ths of a pixel where the font's are whole 64ths.
  struct Lines {
    std::vector<size_t> starts;
    int64_t widest_units = 0;
    double widest = 0;
  };
  Lines ScanLines(size_t begin, size_t stop) const;

  std::string text_;
  QString note_;
  std::vector<size_t> line_starts_{0};
  // Single-byte text: each byte's advance comes from one table.
  std::array<double, 256> advance_{};
  // The advances in 64ths of a pixel, when every one is a whole number of
  // them (as fonts' 26.6 fixed-point metrics give): a line's width is then
  // summed in integers, exactly the sum of the doubles, without each
  // addition waiting on the last for four cycles.
  std::array<int32_t, 256> sixty_fourths_{};
  bool in_sixty_fourths_ = false;
  double widest_line_ = 0;
  int line_height_ = 1;
  int ascent_ = 0;
  size_t anchor_ = 0;
  size_t cursor_ = 0;
  bool selecting_ = false;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_CODE_VIEW_H_

// SPDX-License-Identifier: MIT
#include "ui/code_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/base/side_by_side.h"
#include "ui/focus_mark.h"

namespace pixtrate {

CodeView::CodeView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // Advances are summed per byte; kerning would move glyphs off those sums.
  QFont plain = font();
  plain.setKerning(false);
  setFont(plain);
  MeasureFont();
}

void CodeView::MeasureFont() {
  const QFontMetricsF metrics(font());
  in_sixty_fourths_ = true;
  for (int c = 0; c < 256; ++c) {
    advance_[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    const double units = advance_[c] * 64;
    // Sums of lines of up to 2^20 bytes stay exact in doubles and integers.
    if (units < 0 || units > 1 << 20 || units != std::floor(units)) {
      in_sixty_fourths_ = false;
    } else {
      sixty_fourths_[c] = static_cast<int32_t>(units);
    }
  }
  // The line box holds every printable ASCII glyph whole, the underscore's
  // foot included. A glyph that reached into the next line would be painted
  // over by that line's highlight, or drawn in the highlighted text colour
  // outside its own. The font's rounded-up ascent alone puts the underscore
  // one row too low in common fonts.
  double above = 0;
  double below = 0;
  for (char16_t c = 0x21; c < 0x7F; ++c) {
    const QRectF glyph = metrics.boundingRect(QChar(c));
    above = std::max(above, -glyph.top());
    below = std::max(below, glyph.bottom());
  }
  ascent_ = static_cast<int>(std::ceil(above));
  line_height_ = std::max({1, static_cast<int>(std::ceil(metrics.height())),
                           ascent_ + static_cast<int>(std::ceil(below))});
}

CodeView::Lines CodeView::ScanLines(size_t begin, size_t stop) const {
  Lines lines;
  const char* data = text_.data();
  // The table is made at its size at once: grown step by step, a text of
  // megabytes would leave each smaller step behind in the heap.
  lines.starts.reserve(
      static_cast<size_t>(std::count(data + begin, data + stop, '\n')));
  const int32_t* const units_of = sixty_fourths_.data();
  while (true) {
    const void* found = std::memchr(data + begin, '\n', stop - begin);
    const size_t end =
        found ? static_cast<size_t>(static_cast<const char*>(found) - data)
              : stop;
    if (in_sixty_fourths_ && end - begin <= size_t{1} << 20) {
      // Two sums, so that each addition does not wait on the one before.
      int64_t even = 0, odd = 0;
      size_t i = begin;
      for (; i + 2 <= end; i += 2) {
        even += units_of[static_cast<uint8_t>(data[i])];
        odd += units_of[static_cast<uint8_t>(data[i + 1])];
      }
      if (i < end) even += units_of[static_cast<uint8_t>(data[i])];
      lines.widest_units = std::max(lines.widest_units, even + odd);
    } else {
      lines.widest = std::max(lines.widest, Advance(begin, end));
    }
    if (!found) break;
    begin = end + 1;
    lines.starts.push_back(begin);
  }
  return lines;
}

void CodeView::SetText(std::string text) {
  text_ = std::move(text);
  const char* data = text_.data();
  const size_t size = text_.size();
  // A text of megabytes is measured in two halves at once, split at a line
  // break; the lines and their widths are the same either way.
  size_t split = size;
  if (size >= kSplitTextFrom) {
    const void* found = std::memchr(data + size / 2, '\n', size - size / 2);
    if (found != nullptr) {
      split = static_cast<size_t>(static_cast<const char*>(found) - data);
    }
  }
  Lines first, second;
  if (split < size) {
    RunSideBySide([&] { first = ScanLines(0, split); },
                  [&] { second = ScanLines(split + 1, size); });
  } else {
    first = ScanLines(0, size);
  }
  std::vector<size_t> starts;
  starts.reserve(1 + first.starts.size() + (split < size ? 1 : 0) +
                 second.starts.size());
  starts.push_back(0);
  starts.insert(starts.end(), first.starts.begin(), first.starts.end());
  if (split < size) {
    starts.push_back(split + 1);
    starts.insert(starts.end(), second.starts.begin(), second.starts.end());
  }
  line_starts_.swap(starts);
  widest_line_ = std::max(
      {first.widest, second.widest,
       static_cast<double>(std::max(first.widest_units, second.widest_units)) /
           64});
  anchor_ = cursor_ = 0;
  UpdateScrollBars();
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void CodeView::ReleaseText() {
  std::string().swap(text_);
  std::vector<size_t>{0}.swap(line_starts_);
  anchor_ = cursor_ = 0;
}

void CodeView::SetNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  viewport()->update();
}

size_t CodeView::LineEnd(size_t line) const {
  size_t end = line + 1 < line_starts_.size() ? line_starts_[line + 1] - 1
                                              : text_.size();
  if (end > line_starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

double CodeView::Advance(size_t begin, size_t end) const {
  double width = 0;
  for (size_t i = begin; i < end; ++i) {
    width += advance_[static_cast<uint8_t>(text_[i])];
  }
  return width;
}

void CodeView::UpdateScrollBars() {
  const QSize view = viewport()->size();
  const int content_height = LineCount() * line_height_ + 2 * kMargin;
  const int content_width =
      static_cast<int>(std::ceil(widest_line_)) + 2 * kMargin + 1;
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, content_height - view.height()));
  vertical->setPageStep(view.height());
  vertical->setSingleStep(line_height_);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, content_width - view.width()));
  horizontal->setPageStep(view.width());
  horizontal->setSingleStep(std::max(1, line_height_));
}

void CodeView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void CodeView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    SetText(std::move(text_));
  }
}

bool CodeView::event(QEvent* event) {
  const bool handled = QAbstractScrollArea::event(event);
  if (event->type() == QEvent::Paint) DrawFocusMark(*this);
  return handled;
}

void CodeView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (text_.empty() && !note_.isEmpty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                     Qt::AlignCenter | Qt::TextWordWrap, note_);
    return;
  }
  const QRect exposed = event->rect();
  const int top = verticalScrollBar()->value();
  const int left = kMargin - horizontalScrollBar()->value();
  const int first = std::max(0, (top + exposed.top() - kMargin) / line_height_);
  const int last = std::min(LineCount() - 1,
                            (top + exposed.bottom() - kMargin) / line_height_);
  const size_t sel_begin = SelectionStart();
  const size_t sel_end = SelectionEnd();
  const QPalette& pal = palette();
  // The selected part of a line, as text positions and its x extent.
  struct Selected {
    size_t from = 0, to = 0;
    double x0 = 0, width = 0;
  };
  const auto selected_part = [&](int line) -> std::optional<Selected> {
    const size_t begin = LineBegin(line);
    const size_t end = LineEnd(line);
    if (sel_begin == sel_end || sel_end < begin || sel_begin > end) {
      return std::nullopt;
    }
    Selected part;
    part.from = std::max(sel_begin, begin);
    part.to = std::min(sel_end, end);
    part.x0 = left + Advance(begin, part.from);
    // A selected line break shows as a little more highlight after the line.
    const double tail = sel_end > end && end < text_.size() ? advance_[' '] : 0;
    part.width = Advance(part.from, part.to) + tail;
    return part;
  };
  // All highlights first, then all text: a glyph that reaches below its line
  // (the underscore of "uint8_t") stays visible over the next line's
  // highlight.
  for (int line = first; line <= last; ++line) {
    if (const std::optional<Selected> part = selected_part(line)) {
      const int y = kMargin + line * line_height_ - top;
      painter.fillRect(QRectF(part->x0, y, part->width, line_height_),
                       pal.brush(QPalette::Highlight));
    }
  }
  for (int line = first; line <= last; ++line) {
    const size_t begin = LineBegin(line);
    const size_t end = LineEnd(line);
    const int y = kMargin + line * line_height_ - top;
    const std::optional<Selected> part = selected_part(line);
    painter.setPen(pal.color(QPalette::Text));
    if (!part) {
      painter.drawText(QPointF(left, y + ascent_),
                       QString::fromLatin1(text_.data() + begin, end - begin));
      continue;
    }
    // The parts before and after the selection, then the selection in the
    // highlighted text colour; each starts at its summed advance.
    painter.drawText(
        QPointF(left, y + ascent_),
        QString::fromLatin1(text_.data() + begin, part->from - begin));
    painter.drawText(
        QPointF(part->x0 + Advance(part->from, part->to), y + ascent_),
        QString::fromLatin1(text_.data() + part->to, end - part->to));
    painter.setPen(pal.color(QPalette::HighlightedText));
    painter.drawText(
        QPointF(part->x0, y + ascent_),
        QString::fromLatin1(text_.data() + part->from, part->to - part->from));
  }
}

size_t CodeView::PositionAt(QPoint point) const {
  const int y = point.y() + verticalScrollBar()->value() - kMargin;
  if (y < 0) return 0;
  const size_t line = static_cast<size_t>(y / line_height_);
  if (line >= line_starts_.size()) return text_.size();
  const double x = point.x() + horizontalScrollBar()->value() - kMargin;
  const size_t end = LineEnd(line);
  double width = 0;
  for (size_t i = LineBegin(line); i < end; ++i) {
    const double advance = advance_[static_cast<uint8_t>(text_[i])];
    if (x < width + advance / 2) return i;
    width += advance;
  }
  return end;
}

std::string CodeView::SelectedText() const {
  return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void CodeView::SelectAll() {
  anchor_ = 0;
  cursor_ = text_.size();
  viewport()->update();
}

void CodeView::CopySelection() const {
  if (SelectionStart() == SelectionEnd()) return;
  QApplication::clipboard()->setText(QString::fromLatin1(SelectedText()));
}

void CodeView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    CopySelection();
  } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
    verticalScrollBar()->setValue(0);
  } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  } else {
    // Arrows and pages scroll; Tab is handled before this and moves on.
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void CodeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const size_t position = PositionAt(event->position().toPoint());
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = position;
  cursor_ = position;
  selecting_ = true;
  viewport()->update();
}

void CodeView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  const QPoint point = event->position().toPoint();
  // Dragging past an edge scrolls towards it.
  const QRect view = viewport()->rect();
  if (point.y() < 0 || point.y() >= view.height()) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() +
                  (point.y() < 0 ? point.y() : point.y() - view.height() + 1));
  }
  if (point.x() < 0 || point.x() >= view.width()) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() +
                  (point.x() < 0 ? point.x() : point.x() - view.width() + 1));
  }
  cursor_ = PositionAt(point);
  viewport()->update();
}

void CodeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection() && SelectionStart() != SelectionEnd()) {
    clipboard->setText(QString::fromLatin1(SelectedText()),
                       QClipboard::Selection);
  }
}

void CodeView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("Copy"));
  copy->setEnabled(SelectionStart() != SelectionEnd());
  QAction* select_all = menu.addAction(tr("Select All"));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == copy) CopySelection();
  if (chosen == select_all) SelectAll();
}

}  // namespace pixtrate

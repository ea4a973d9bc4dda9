// SPDX-License-Identifier: MIT
#include "ui/app_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/code/frames_code.h"
#include "core/code/image_code.h"
#include "core/convert/pixel_formats.h"
#include "core/fields/field_rules.h"
#include "core/resample/resample.h"
#include "input/frame_reader.h"
#include "input/loader.h"
#include "input/reader_table.h"
#include "ui/credit.h"
#include "ui/dialogs.h"
#include "ui/numeric_field.h"
#include "ui/options_panel.h"
#include "ui/url_opener.h"

namespace pixtrate {
namespace {

constexpr int kStartWidth = 122;
constexpr int kStartHeight = 32;

const QString kLoadTitle = QStringLiteral("load image file");
const QString kAllFilesFilter = QStringLiteral("All Files (*)");
// Every suffix of every row of the reader table, in the table's order; the
// loader itself goes by content, not by name.
QString ImageFilesFilter() {
  QStringList patterns;
  for (const ImageDecoder* reader : ReaderTable()) {
    for (std::string_view suffix : Words(reader->suffixes)) {
      patterns << QStringLiteral("*.") +
                      QString::fromUtf8(suffix.data(),
                                        static_cast<qsizetype>(suffix.size()));
    }
  }
  return QStringLiteral("Image Files (%1)").arg(patterns.join(' '));
}
const QString kImageFilesFilter = ImageFilesFilter();

std::optional<QString> LocalFileOf(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) {
    return std::nullopt;
  }
  const QUrl url = mime->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  return url.toLocalFile();
}

}  // namespace

QStringList OpenDialogFilters() { return {kAllFilesFilter, kImageFilesFilter}; }

AppController::AppController(Dialogs& dialogs, UrlOpener& urls,
                             std::chrono::milliseconds resize_delay,
                             std::chrono::milliseconds event_interval)
    : dialogs_(dialogs),
      urls_(urls),
      event_interval_ms_(static_cast<qint64>(event_interval.count())) {
  resize_timer_.setInterval(resize_delay);
  resize_timer_.setSingleShot(false);  // a lost expiry is made good later
  // A coarse timer may fire up to 5 % early; the delay is a promise to the
  // user who is still typing.
  resize_timer_.setTimerType(Qt::PreciseTimer);
}

// Members go in reverse order: the controls and the window first, then every
// image of the table.
AppController::~AppController() = default;

template <typename Reaction>
void AppController::React(Reaction&& reaction) {
  if (reacting_) return;
  reacting_ = true;
  reaction();
  // Options changed while the reaction ran: the code follows them now.
  while (convert_pending_) ConvertWorkingImage();
  reacting_ = false;
  if (layout_pending_) {
    layout_pending_ = false;
    window_->ApplyLayout();
  }
}

void AppController::Start() {
  images_.CreateBlankImage(SourceImage, kStartWidth, kStartHeight);
  images_.DuplicateImage(SourceImage, WorkingImage);

  requested_width_ = output_width_ = kStartWidth;
  requested_height_ = output_height_ = kStartHeight;

  window_ =
      std::make_unique<MainWindow>(images_.NativeImageHandle(WorkingImage));
  // The window lays itself out at any size, as a tiling desktop may impose
  // one; where the desktop lets it, it stays large enough that no control
  // lies over another.
  window_->setMinimumSize(MainWindow::SmallestClientSize());
  window_->options_panel()->Show(options_);
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
  preview_ = std::make_unique<PreviewPane>(images_, *window_);
  saver_ = std::make_unique<CodeSaver>(dialogs_);
  Connect();

  React([this] { ConvertWorkingImage(); });
  window_->ApplyLayout();
}

void AppController::Connect() {
  MainWindow* w = window_.get();
  connect(w, &MainWindow::ButtonPressed, this,
          [this](ControlId id) { React([&] { OnButtonPressed(id); }); });
  // The number follows the field even when the edit comes during a
  // reaction (a conversion lets the window take keys): the next size or zoom
  // applied is the one the field shows.
  connect(w, &MainWindow::FieldTextChanged, this, [this](ControlId id) {
    TakeFieldNumber(id);
    React([&] { OnFieldEvent(id, /*is_edit=*/true); });
  });
  connect(w, &MainWindow::FieldFocusGained, this, [this](ControlId id) {
    React([&] { OnFieldEvent(id, /*is_edit=*/false); });
  });
  connect(w, &MainWindow::FieldFocusLost, this, [this](ControlId id) {
    React([&] { OnFieldEvent(id, /*is_edit=*/false); });
  });
  connect(w, &MainWindow::LinkClicked, this, [this](ControlId) {
    React([&] { urls_.OpenUrl(QUrl(QString::fromUtf8(CreditUrl()))); });
  });
  connect(w, &MainWindow::SizeChanged, this, [this](int, int) {
    if (reacting_) layout_pending_ = true;
    React([&] { window_->ApplyLayout(); });
  });
  // A close request that a conversion takes is lost; the user asks again.
  connect(w, &MainWindow::CloseRequested, this,
          [this] { React([&] { emit QuitRequested(); }); });
  connect(w, &MainWindow::PasteRequested, this,
          [this] { React([&] { PasteClipboard(); }); });
  // A repeating timer: an expiry that falls during a reaction is not acted
  // on, and the next one applies the size.
  connect(&resize_timer_, &QTimer::timeout, this,
          [this] { React([&] { ApplyOutputSize(); }); });
  ConnectOptions();
}

void AppController::ConnectOptions() {
  OptionsPanel* panel = window_->options_panel();
  connect(panel, &OptionsPanel::FormatChosen, this, [this](PixelFormat format) {
    ChangeOptions([&](OutputOptions& o) { ChooseFormat(o, format); });
    // The layouts and options that the format takes follow it.
    window_->options_panel()->ShowFormatRules(options_);
  });
  connect(panel, &OptionsPanel::ThresholdEdited, this,
          &AppController::OnThresholdEdited);
  connect(panel, &OptionsPanel::DitherChosen, this, [this](Dither dither) {
    ChangeOptions([&](OutputOptions& o) { o.dither = dither; });
  });
  connect(panel, &OptionsPanel::InvertToggled, this, [this](bool invert) {
    ChangeOptions([&](OutputOptions& o) { o.invert = invert; });
  });
  connect(panel, &OptionsPanel::BackgroundChosen, this,
          [this](Background background) {
            ChangeOptions([&](OutputOptions& o) { o.background = background; });
          });
  connect(panel, &OptionsPanel::LayoutChosen, this, [this](BitLayout layout) {
    ChangeOptions([&](OutputOptions& o) { o.layout = layout; });
  });
  connect(panel, &OptionsPanel::NameEdited, this, &AppController::OnNameEdited);
  connect(panel, &OptionsPanel::StorageToggled, this, [this](Storage storage) {
    ChangeOptions([&](OutputOptions& o) { o.storage = storage; });
  });
  connect(panel, &OptionsPanel::PackToggled, this, [this](bool pack) {
    ChangeOptions([&](OutputOptions& o) { o.pack = pack; });
  });
  connect(panel, &OptionsPanel::RotationChosen, this, [this](Rotation r) {
    React([&] { ChangeTurn(Turn{r, turn_.mirror}); });
    window_->options_panel()->ShowTurn(turn_);
  });
  connect(panel, &OptionsPanel::MirrorChosen, this, [this](Mirror m) {
    React([&] { ChangeTurn(Turn{turn_.rotation, m}); });
    window_->options_panel()->ShowTurn(turn_);
  });
  connect(panel, &OptionsPanel::FrameChosen, this, [this](int index) {
    React([&] { ShowFrame(index); });
    window_->options_panel()->ShowFrame(frame_index_, frame_count_);
  });
  connect(panel, &OptionsPanel::AllFramesToggled, this,
          [this](bool all) { all_frames_ = all; });
}

template <typename Change>
void AppController::ChangeOptions(Change&& change) {
  OutputOptions next = options_;
  change(next);
  if (next == options_) return;
  // A conversion copies the options when it starts, so a change that its
  // row hook lets in never alters the options under it.
  options_ = std::move(next);
  convert_pending_ = true;
  React([] {});
}

// A number above 255 (or below 0) counts as 255 (or 0) at once, and the
// field shows the number in use, as a size field does after its clamp. A
// number in range keeps the text as typed, an empty field counting as 0.
void AppController::OnThresholdEdited(const QString& text) {
  const int32_t typed = ReadFieldNumber(text.toLatin1().toStdString());
  const int threshold = std::clamp<int32_t>(typed, 0, kMaxThreshold);
  if (threshold != typed) {
    window_->options_panel()->SetThresholdText(std::to_string(threshold));
  }
  ChangeOptions([&](OutputOptions& o) { o.threshold = threshold; });
}

// A name that cannot name the array is not used: the field says why, and
// the code keeps the last good name.
void AppController::OnNameEdited(const QString& text) {
  const std::string name = text.toStdString();
  const std::string problem = ArrayNameProblem(name);
  window_->options_panel()->ShowNameProblem(problem);
  if (!problem.empty()) return;
  ChangeOptions([&](OutputOptions& o) { o.name = name; });
}

void AppController::OnButtonPressed(ControlId id) {
  switch (id) {
    case ControlId::kLoadButton:
      ChooseAndLoad();
      break;
    case ControlId::kSaveButton:
      if (window_->options_panel()->NameRefused()) {
        // The code holds the last good name; saving it under another name
        // than the field shows would surprise.
        dialogs_.ShowError(
            QStringLiteral("save code to file"),
            QStringLiteral("The code is not saved: the name \"%1\" cannot "
                           "name the array (%2).\n\nCorrect the name first.")
                .arg(window_->options_panel()->name_field()->text(),
                     QString::fromStdString(
                         ArrayNameProblem(window_->options_panel()
                                              ->name_field()
                                              ->text()
                                              .toStdString()))));
        break;
      }
      if (!layout_problem_.empty()) {
        dialogs_.ShowError(QStringLiteral("save code to file"),
                           QStringLiteral("There is no code to save: %1.")
                               .arg(QString::fromStdString(layout_problem_)));
        break;
      }
      Save();
      break;
    case ControlId::kZoomInButton:
      ChangeZoom(+10);
      break;
    case ControlId::kZoomOutButton:
      ChangeZoom(-10);
      break;
    default:
      break;
  }
}

void AppController::TakeFieldNumber(ControlId id) {
  int32_t* number = id == ControlId::kWidthField    ? &requested_width_
                    : id == ControlId::kHeightField ? &requested_height_
                    : id == ControlId::kZoomField   ? &zoom_
                                                    : nullptr;
  if (number) *number = ReadFieldNumber(window_->ControlText(id));
}

void AppController::OnFieldEvent(ControlId id, bool is_edit) {
  if (id == ControlId::kZoomField) {
    preview_->Refresh(WorkingImage, zoom_);
  } else if (is_edit &&
             (id == ControlId::kWidthField || id == ControlId::kHeightField)) {
    resize_timer_.start();  // restarts a running timer
  }
}

void AppController::ChangeZoom(int step) {
  // The field shows the 64-bit sum; its number is the sum's low 32 bits, as
  // the fields' rule reads that text.
  const int64_t shown = int64_t{zoom_} + step;
  zoom_ = static_cast<int32_t>(shown);
  window_->SetControlText(ControlId::kZoomField, std::to_string(shown));
  preview_->Refresh(WorkingImage, zoom_);
}

void AppController::ChooseAndLoad() {
  last_load_path_ = dialogs_.OpenFile(kLoadTitle, last_load_path_,
                                      OpenDialogFilters(), kImageFilesFilter);
  if (last_load_path_.isEmpty()) return;
  Load(last_load_path_);
}

void AppController::LoadFile(const QString& path) {
  React([&] {
    // The next open dialog starts at this file, as after a pick in it.
    last_load_path_ = QFileInfo(path).absoluteFilePath();
    Load(path);
  });
}

void AppController::Load(const QString& path) {
  // Every picture comes through the frame reader: an animation opens at
  // its first frame, composed as viewers show it, and the reader stays at
  // hand for stepping on; a still picture is its one frame.
  LoadFailure failure = LoadFailure::kNone;
  std::unique_ptr<FrameReader> reader =
      FrameReader::Open(QFile::encodeName(path).toStdString(), &failure);
  RasterImage first;
  int delay = 0;
  if (reader && !reader->Next(&first, &delay)) failure = reader->failure();
  if (!reader || !first.pixels) {
    // The previous source stays, so later size changes still start from a
    // real picture and not from the thresholded working image.
    const std::string_view reason = DescribeLoadFailure(failure);
    const QString reason_text =
        QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
    dialogs_.ShowError(
        kLoadTitle,
        QStringLiteral("The file could not be loaded:\n%1\n\nReason: %2.")
            .arg(path, reason_text));
    return;
  }
  const int count = reader->FrameCount();
  TakeNewPicture(std::move(first), count, path);
  // What a damaged file lacks is said once its picture shows what could be
  // read, as the command line warns of it.
  if (const std::string& shortfall = reader->report().shortfall;
      !shortfall.empty()) {
    dialogs_.ShowError(kLoadTitle,
                       QStringLiteral("The file\n%1\n%2.\n\nThe picture shows "
                                      "what could be read.")
                           .arg(path, QString::fromStdString(shortfall)));
  }
  frames_path_ = path;
  if (count > 1) frames_ = std::move(reader);
}

void AppController::TakeNewPicture(RasterImage picture, int count,
                                   const QString& path) {
  window_->ShowPictureName(path.isEmpty() ? QStringLiteral("pasted picture")
                                          : QFileInfo(path).fileName());
  saver_->SuggestNameFor(path);
  frames_.reset();
  frames_path_.clear();
  frame_index_ = 0;
  frame_count_ = count;
  window_->options_panel()->ShowFrame(0, count);
  images_.Store(SourceImage, std::move(picture));
  TurnSource();
  // A picture is converted at its own size (turned), straight from it.
  requested_width_ = output_width_ = images_.GetImageWidth(Base());
  requested_height_ = output_height_ = images_.GetImageHeight(Base());
  window_->SetControlText(ControlId::kWidthField,
                          std::to_string(requested_width_));
  window_->SetControlText(ControlId::kHeightField,
                          std::to_string(requested_height_));
  ConvertWorkingImage();
}

// A file copied in a file manager (a text/uri-list naming one local file)
// loads as if it had been opened. A picture on the clipboard loads as a file
// does, as one frame; without either, a message says so and nothing changes.
void AppController::PasteClipboard() {
  if (const std::optional<QString> path =
          LocalFileOf(QApplication::clipboard()->mimeData())) {
    last_load_path_ = *path;
    Load(*path);
    return;
  }
  const QImage pasted = QApplication::clipboard()->image();
  if (pasted.isNull()) {
    dialogs_.ShowError(QStringLiteral("paste picture"),
                       QStringLiteral("The clipboard holds no picture."));
    return;
  }
  const bool alpha = pasted.hasAlphaChannel();
  const QImage argb = pasted.convertToFormat(QImage::Format_ARGB32);
  RasterImage picture;
  PixelLayout layout;
  picture.pixels =
      AllocatePixels(argb.width(), argb.height(), alpha ? 32 : 24, &layout);
  if (!picture.pixels) {
    dialogs_.ShowError(QStringLiteral("paste picture"),
                       QStringLiteral("The picture on the clipboard is too "
                                      "large: %1 x %2 pixels.")
                           .arg(argb.width())
                           .arg(argb.height()));
    return;
  }
  picture.width = static_cast<int16_t>(layout.width);
  picture.height = static_cast<int16_t>(layout.height);
  picture.depth = static_cast<uint8_t>(layout.depth);
  picture.source_depth = static_cast<uint8_t>(alpha ? 32 : 24);
  for (int y = 0; y < layout.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uint8_t* out = picture.pixels.get() + layout.Offset(0, y);
    for (int x = 0; x < layout.width; ++x) {
      *out++ = static_cast<uint8_t>(qBlue(row[x]));
      *out++ = static_cast<uint8_t>(qGreen(row[x]));
      *out++ = static_cast<uint8_t>(qRed(row[x]));
      if (alpha) *out++ = static_cast<uint8_t>(qAlpha(row[x]));
    }
  }
  TakeNewPicture(std::move(picture), 1, QString());
}

// Steps to frame `index` of the animation: forward from the frame shown,
// or from the start again to go back. The output size stays: the frames
// share the canvas.
void AppController::ShowFrame(int index) {
  if (frame_count_ <= 1 || index == frame_index_ || index < 0 ||
      index >= frame_count_) {
    return;
  }
  if (!frames_ || index < frame_index_) {
    LoadFailure failure = LoadFailure::kNone;
    frames_ = FrameReader::Open(QFile::encodeName(frames_path_).toStdString(),
                                &failure);
    frame_index_ = -1;
  }
  RasterImage frame;
  int delay = 0;
  while (frames_ && frame_index_ < index && frames_->Next(&frame, &delay)) {
    ++frame_index_;
  }
  if (!frames_ || frame_index_ != index) {
    dialogs_.ShowError(kLoadTitle,
                       QStringLiteral("Frame %1 of\n%2\ncould not be read.")
                           .arg(index + 1)
                           .arg(frames_path_));
    frames_.reset();
    frame_index_ = std::max(frame_index_, 0);
    window_->options_panel()->ShowFrame(frame_index_, frame_count_);
    return;
  }
  window_->options_panel()->ShowFrame(frame_index_, frame_count_);
  images_.Store(SourceImage, std::move(frame));
  TurnSource();
  ConvertWorkingImage();
}

// A turn that swaps the sides swaps the output size too, so the picture
// keeps its proportions and its own size stays its own size.
void AppController::ChangeTurn(const Turn& turn) {
  if (turn == turn_) return;
  const bool swap = SwapsSides(turn) != SwapsSides(turn_);
  turn_ = turn;
  TurnSource();
  if (swap) {
    std::swap(requested_width_, requested_height_);
    std::swap(output_width_, output_height_);
    window_->SetControlText(ControlId::kWidthField,
                            std::to_string(output_width_));
    window_->SetControlText(ControlId::kHeightField,
                            std::to_string(output_height_));
  }
  ConvertWorkingImage();
}

void AppController::TurnSource() {
  const RasterImage* source = images_.Find(SourceImage);
  std::optional<RasterImage> turned =
      source ? TurnedImage(*source, turn_) : std::nullopt;
  if (turned) {
    images_.Store(kTurnedImage, std::move(*turned));
  } else {
    images_.ReleaseImage(kTurnedImage);
  }
}

ImageId AppController::Base() const {
  return images_.ImageExists(kTurnedImage) ? kTurnedImage : SourceImage;
}

// The saver gets its own copy of the text as it stands now: the code view's,
// or with "save every frame" the text of every frame, made now.
void AppController::Save() {
  if (!all_frames_ || frame_count_ <= 1) {
    saver_->Save(window_->CodeText());
    return;
  }
  std::string problem;
  std::string text = AllFramesText(&problem);
  if (text.empty()) {
    dialogs_.ShowError(QStringLiteral("save code to file"),
                       QStringLiteral("The frames could not be saved: %1.")
                           .arg(QString::fromStdString(problem)));
    return;
  }
  saver_->Save(text);
}

std::string AppController::AllFramesText(std::string* problem) {
  LoadFailure failure = LoadFailure::kNone;
  const std::unique_ptr<FrameReader> reader = FrameReader::Open(
      QFile::encodeName(frames_path_).toStdString(), &failure);
  if (!reader) {
    *problem = DescribeLoadFailure(failure);
    return {};
  }
  const NextFrame next = [&reader](RasterImage* frame, int* delay_ms,
                                   std::string* failure) {
    if (reader->Next(frame, delay_ms)) return true;
    if (!(reader->failure() == LoadFailure::kNone)) {
      *failure = DescribeLoadFailure(reader->failure());
    }
    return false;
  };
  // Each frame as the code view shows the frame shown: turned and brought
  // to the output size applied now.
  const Shaping shaping{turn_, [this](int, int) {
                          return OutputSize{output_width_, output_height_};
                        }};
  CodeTextWriter out;
  if (!WriteFramesCode(next, shaping, options_, out, problem)) return {};
  // The saver adds the line end after the last table, as convert does.
  return out.Take();
}

void AppController::ApplyOutputSize() {
  // Without a working image the timer keeps running: the next load ends it.
  if (!images_.ImageExists(WorkingImage)) return;
  const OutputSize size = pixtrate::ApplyOutputSize(
      images_.GetImageWidth(WorkingImage), images_.GetImageHeight(WorkingImage),
      requested_width_, requested_height_,
      window_->ControlState(ControlId::kKeepAspectCheck) == 1);
  if (size.height_changed) {
    window_->SetControlText(ControlId::kHeightField,
                            std::to_string(size.height));
  }
  if (size.width_changed) {
    window_->SetControlText(ControlId::kWidthField, std::to_string(size.width));
  }
  requested_width_ = output_width_ = size.width;
  requested_height_ = output_height_ = size.height;
  ConvertWorkingImage();
  resize_timer_.stop();
}

void AppController::ConvertWorkingImage() {
  // The options as they stand now; a change while this runs converts again.
  convert_pending_ = false;
  const OutputOptions options = options_;
  // Only the source and the working image are kept. At the source's own
  // size the code is made straight from the source; at any other size the
  // source is resampled into the working image again for each conversion,
  // which costs an option change a few tens of milliseconds at 2000 x 2000
  // where holding the resampled picture would cost 16 MB.
  ImageId picture = Base();
  if (output_width_ != images_.GetImageWidth(picture) ||
      output_height_ != images_.GetImageHeight(picture)) {
    // Without memory for the picture the working image is gone: the code
    // view empties, the preview stays, and sizes wait for the next load.
    ResampleCopy(images_, picture, WorkingImage, output_width_, output_height_);
    picture = WorkingImage;
  }
  layout_problem_ =
      images_.ImageExists(picture)
          ? LayoutSizeProblem(options.layout, images_.GetImageWidth(picture),
                              images_.GetImageHeight(picture))
          : std::string();
  // A layout that cannot hold the picture gives no code, but the preview
  // still shows the picture as the format's other layouts would hold it.
  OutputOptions made = options;
  if (!layout_problem_.empty()) {
    made.layout = FormatOf(options.format).DefaultLayout();
  }
  since_events_.start();
  // The old text goes once the rows are decided: no event runs from there
  // until the new text is shown, and a text of tens of megabytes (RGB565
  // words at 2000 x 2000) is not held twice.
  std::string text = GenerateImageCodeFrom(
      images_, picture, WorkingImage, made,
      [this](int y, int h) { OnRowDone(y, h); },
      [this] { window_->ReleaseCodeText(); });
  if (!layout_problem_.empty()) text.clear();
  window_->RepaintProgress();
  window_->SetCodeText(std::move(text));
  std::string note;
  if (!layout_problem_.empty()) {
    note = layout_problem_ + ".\n\nChoose a smaller size or another layout.";
    note[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  }
  window_->SetCodeNote(note);
  window_->options_panel()->ShowLayoutProblem(layout_problem_);
  preview_->Refresh(WorkingImage, zoom_);
}

void AppController::OnRowDone(int y, int height) {
  // The whole range over the rows, so the last row fills the bar.
  window_->SetProgress(
      height > 1 ? static_cast<int>(int64_t{MainWindow::kProgressRange} * y /
                                    (height - 1))
                 : MainWindow::kProgressRange);
  if (since_events_.elapsed() >= event_interval_ms_) {
    QApplication::processEvents();
    since_events_.restart();
  }
}

bool AppController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.get()) {
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (!reacting_ && LocalFileOf(drag->mimeData())) {
        drag->acceptProposedAction();
      }
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (const std::optional<QString> path = LocalFileOf(drop->mimeData());
          path && !reacting_) {
        drop->acceptProposedAction();
        React([&] {
          last_load_path_ = *path;
          Load(*path);
        });
      }
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pixtrate

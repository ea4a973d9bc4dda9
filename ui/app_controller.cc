#include "ui/app_controller.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/field_rules.h"
#include "core/image_code.h"
#include "core/resample.h"
#include "input/decoder_registry.h"
#include "input/loader.h"
#include "ui/credit.h"
#include "ui/dialogs.h"
#include "ui/numeric_field.h"
#include "ui/url_opener.h"

namespace pixtrate {
namespace {

constexpr int kStartWidth = 122;
constexpr int kStartHeight = 32;
// The row hook lets the window catch up at most this often: once per screen
// frame keeps it live without making input handling the conversion's cost.
constexpr qint64 kEventIntervalMs = 16;

const QString kLoadTitle = QStringLiteral("load image file");
const QString kAllFilesFilter = QStringLiteral("All Files (*)");
// Every kind of file the loader reads, icons and raw JPEG 2000 codestreams
// included; the loader itself goes by content, not by name.
const QString kImageFilesFilter = QStringLiteral(
    "Image Files (*.tga *.tiff *.tif *.png *.bmp *.jpg *.jpeg *.ico *.j2k "
    "*.j2c)");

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
                             std::chrono::milliseconds resize_delay)
    : dialogs_(dialogs), urls_(urls) {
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
  reacting_ = false;
  if (layout_pending_) {
    layout_pending_ = false;
    window_->ApplyLayout();
  }
}

void AppController::Start() {
  EnableAllDecoders();
  images_.CreateBlankImage(SourceImage, kStartWidth, kStartHeight);
  images_.DuplicateImage(SourceImage, WorkingImage);

  window_ =
      std::make_unique<MainWindow>(images_.NativeImageHandle(WorkingImage));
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
  connect(w, &MainWindow::FieldTextChanged, this, [this](ControlId id) {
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
  // A repeating timer: an expiry that falls during a reaction is not acted
  // on, and the next one applies the size.
  connect(&resize_timer_, &QTimer::timeout, this,
          [this] { React([&] { ApplyOutputSize(); }); });
}

void AppController::OnButtonPressed(ControlId id) {
  switch (id) {
    case ControlId::kLoadButton:
      ChooseAndLoad();
      break;
    case ControlId::kSaveButton:
      // The saver gets its own copy of the text as it stands now.
      saver_->Save(window_->CodeText());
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

void AppController::OnFieldEvent(ControlId id, bool is_edit) {
  if (id == ControlId::kZoomField) {
    preview_->Refresh(WorkingImage);
  } else if (is_edit &&
             (id == ControlId::kWidthField || id == ControlId::kHeightField)) {
    resize_timer_.start();  // restarts a running timer
  }
}

void AppController::ChangeZoom(int step) {
  const int64_t zoom =
      int64_t{ReadFieldNumber(window_->ControlText(ControlId::kZoomField))} +
      step;
  window_->SetControlText(ControlId::kZoomField, std::to_string(zoom));
  preview_->Refresh(WorkingImage);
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
  LoadFailure failure = LoadFailure::kNone;
  std::optional<RasterImage> image =
      LoadImage(QFile::encodeName(path).toStdString(), &failure);
  if (!image) {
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
  images_.Store(SourceImage, std::move(*image));
  images_.DuplicateImage(SourceImage, WorkingImage);
  window_->SetControlText(ControlId::kWidthField,
                          std::to_string(images_.GetImageWidth(WorkingImage)));
  window_->SetControlText(ControlId::kHeightField,
                          std::to_string(images_.GetImageHeight(WorkingImage)));
  ConvertWorkingImage();
}

void AppController::ApplyOutputSize() {
  // Without a working image the timer keeps running: the next load ends it.
  if (!images_.ImageExists(WorkingImage)) return;
  const OutputSize size = pixtrate::ApplyOutputSize(
      images_.GetImageWidth(WorkingImage), images_.GetImageHeight(WorkingImage),
      ReadFieldNumber(window_->ControlText(ControlId::kWidthField)),
      ReadFieldNumber(window_->ControlText(ControlId::kHeightField)),
      window_->ControlState(ControlId::kKeepAspectCheck) == 1);
  if (size.height_changed) {
    window_->SetControlText(ControlId::kHeightField,
                            std::to_string(size.height));
  }
  if (size.width_changed) {
    window_->SetControlText(ControlId::kWidthField, std::to_string(size.width));
  }
  ResampleCopy(images_, SourceImage, WorkingImage, size.width, size.height);
  ConvertWorkingImage();
  resize_timer_.stop();
}

void AppController::ConvertWorkingImage() {
  since_events_.start();
  std::string text = GenerateImageCode(
      images_, WorkingImage, [this](int y, int h) { OnRowDone(y, h); });
  window_->RepaintProgress();
  window_->SetCodeText(std::move(text));
  preview_->Refresh(WorkingImage);
}

void AppController::OnRowDone(int y, int height) {
  window_->SetProgress(height > 1 ? (10000 / (height - 1)) * y
                                  : MainWindow::kProgressRange);
  if (since_events_.elapsed() >= kEventIntervalMs) {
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

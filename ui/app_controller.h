// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_UI_APP_CONTROLLER_H_
#define PIXTRATE_UI_APP_CONTROLLER_H_

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/code/option_rules.h"
#include "core/image/image_table.h"
#include "core/image/turn.h"
#include "ui/code_saver.h"
#include "ui/control_ids.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"

namespace pixtrate {

class Dialogs;
class FrameReader;
class UrlOpener;

// The open dialog's filters: "All Files", and "Image Files", the one in
// effect, with the usual names of every kind of file the loader reads.
QStringList OpenDialogFilters();

// The program's only long-lived logic. It owns the source image (slot 0)
// and the working image (slot 1), builds the window and reacts to what the
// user does there. Loads, size changes and option changes end on the same
// road: resample the source to the output size into the working image (or,
// at the source's own size, take the source as it is), generate the code
// from it into the working image, show the code and refresh the preview.
// An option change takes that road at once, without the resize delay.
//
// What the fields and the option controls show is held here as numbers and
// options, taken from each edit as it is made; the controls only show them.
//
// Reactions run one at a time. A conversion lets the window catch up between
// rows, and every dialog runs an event loop of its own; an event that arrives
// there is not acted on, so nothing changes the images or the code while a
// reaction is using them. The resize timer keeps running and applies the size
// at its next expiry afterwards.
class AppController : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kResizeDelay{1000};
  // A conversion lets the window catch up at most this often: once per
  // screen frame keeps it live without making input handling the
  // conversion's cost.
  static constexpr std::chrono::milliseconds kEventInterval{16};

  // resize_delay: how long after the last edit of a size field the size is
  // applied; tests shorten it. event_interval: how often a conversion lets
  // events run; tests that watch a conversion from those events shorten it.
  AppController(Dialogs& dialogs, UrlOpener& urls,
                std::chrono::milliseconds resize_delay = kResizeDelay,
                std::chrono::milliseconds event_interval = kEventInterval);
  ~AppController() override;

  // Registers the decoders, makes the 122 x 32 black start-up image, builds
  // the window and shows its code and preview.
  void Start();

  // Loads a file into the source image and converts it at its own size. A
  // file that cannot be loaded leaves everything as it was and is reported.
  // Does nothing while another reaction runs.
  void LoadFile(const QString& path);

  MainWindow& window() { return *window_; }
  ImageTable& images() { return images_; }
  const QString& LastLoadPath() const { return last_load_path_; }
  bool ResizePending() const { return resize_timer_.isActive(); }
  // What the code is made with now.
  const OutputOptions& Options() const { return options_; }
  int32_t Zoom() const { return zoom_; }
  const Turn& TurnShown() const { return turn_; }
  // The frame shown (0-based) and the picture's number of frames.
  int FrameIndex() const { return frame_index_; }
  int FrameCount() const { return frame_count_; }
  // The picture the output is made from: the source, turned.
  static constexpr ImageId kTurnedImage = 2;

 signals:
  // The user asked to close the window; the program should leave its loop.
  void QuitRequested();

 protected:
  // Files dropped onto the window load like files picked in the dialog.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Every reaction to the window goes through here: it runs `reaction`
  // unless another reaction is running, and afterwards lays the window out
  // again if its size changed meanwhile.
  template <typename Reaction>
  void React(Reaction&& reaction);
  void Connect();
  void ConnectOptions();
  void OnButtonPressed(ControlId id);
  // Takes the number of an edited size or zoom field.
  void TakeFieldNumber(ControlId id);
  void OnFieldEvent(ControlId id, bool is_edit);
  void OnThresholdEdited(const QString& text);
  void OnNameEdited(const QString& text);
  // Applies `change` to the options; a real change converts again, at once
  // or, when it comes while a reaction runs, as soon as that is over.
  template <typename Change>
  void ChangeOptions(Change&& change);
  void ChooseAndLoad();
  void Load(const QString& path);
  // Makes `picture` (loaded from `path`, or pasted: no path) the source of
  // `count` frames, names it in the title and the save dialog, and converts
  // it at its own size.
  void TakeNewPicture(RasterImage picture, int count, const QString& path);
  void PasteClipboard();
  void ShowFrame(int index);
  void ChangeTurn(const Turn& turn);
  // Puts the source, turned, into kTurnedImage (or drops it for no turn).
  void TurnSource();
  ImageId Base() const;
  void Save();
  // What --frames writes for the loaded animation with the options, the
  // turn and the output size of now; empty with `problem` when a frame
  // cannot be read.
  std::string AllFramesText(std::string* problem);
  void ApplyOutputSize();
  // Brings the source to the output size in the working image, generates
  // the code from it and shows the code and the preview.
  void ConvertWorkingImage();
  // Called by the generator after each row: lets the window process input
  // and advances the progress bar.
  void OnRowDone(int y, int height);
  void ChangeZoom(int step);

  Dialogs& dialogs_;
  UrlOpener& urls_;
  ImageTable images_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<PreviewPane> preview_;
  std::unique_ptr<CodeSaver> saver_;
  QTimer resize_timer_;
  QString last_load_path_;
  // The numbers of the width, height and zoom fields (read by the fields'
  // rule) and the options the code is made with.
  int32_t requested_width_ = 0;
  int32_t requested_height_ = 0;
  int32_t zoom_ = 100;
  OutputOptions options_;
  Turn turn_;
  // The animation shown: its file, the reader positioned after the frame
  // shown (none for a still picture), the frame and the count.
  QString frames_path_;
  std::unique_ptr<FrameReader> frames_;
  int frame_index_ = 0;
  int frame_count_ = 1;
  bool all_frames_ = false;
  // The output size last applied, which the code is made at.
  int output_width_ = 0;
  int output_height_ = 0;
  // Why the layout cannot hold the picture, or empty.
  std::string layout_problem_;
  bool convert_pending_ = false;
  bool reacting_ = false;
  // A size change that came while a reaction ran; the layout follows it
  // once the reaction is over.
  bool layout_pending_ = false;
  QElapsedTimer since_events_;
  qint64 event_interval_ms_;
};

}  // namespace pixtrate

#endif  // PIXTRATE_UI_APP_CONTROLLER_H_

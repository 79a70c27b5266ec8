// Opens the files named on the command line, each in an editor, in one
// window. With "--png OUT" as the first two arguments the window is drawn
// into OUT and the program ends (for screenshots without a display).
#include <QApplication>
#include <QPixmap>
#include <string>
#include <vector>

#include "widgets/editor_files.h"
#include "widgets/editor_widget.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<std::string> files;
  QString png;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--png" && i + 1 < argc) {
      png = QString::fromLocal8Bit(argv[++i]);
      continue;
    }
    files.push_back(argv[i]);
  }
  qv::TEditorFilesWindow* window = qv::OpenEditorWindowsFor(files);
  for (int i = 0; i < window->count(); ++i) {
    qv::TEditorPaintSettings& s = window->EditorAt(i)->PaintSettings();
    s.Leftbar.Visible = true;
    s.Ruler.Visible = true;
    s.Marks.RetMark.Visible = true;
    s.Marks.EofMark.Visible = true;
    s.Marks.Underline.Visible = true;
    window->EditorAt(i)->ApplySettings();
  }
  if (!png.isEmpty()) {
    window->resize(900, 560);
    return window->grab().save(png) ? 0 : 1;
  }
  const int rc = app.exec();
  delete window;
  return rc;
}

// The browser page's item model: a finished outline tree shown as it is, no
// copy into items, so that swapping in a tree of a hundred thousand nodes is
// one reset. Parents are found through a table built with the tree (on the
// worker).
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/left_pane_model.h"

namespace qv {

// A built outline with the way up from every node.
struct TOutlineResult {
  TOutlineBuild Build;
  struct TUp {
    const TOutlineNode* Parent = nullptr;
    int Row = 0;
  };
  std::unordered_map<const TOutlineNode*, TUp> Up;
  std::optional<std::vector<int>> Select;  // the remembered node found again
  std::optional<std::vector<int>> Top;
  bool Explicit = false;   // asked for by "更新", not by the timer
  int LineCount = 0;       // the document's line count the outline describes
  std::string FileName;

  // Fills Up (call once the tree is complete).
  void Index();
};

// The lines copied so far for the next build.
struct TOutlineSnapshot {
  TOutlineRequest Request;
  std::string Text;  // the lines read so far, each followed by "\n"
  int Read = 0;
  int Total = 0;
  TOutlinePlace Selected;
  TOutlinePlace Top;
  bool RestoreSelection = true;
  bool Explicit = false;
  std::string FileName;
};

class TOutlineModel : public QAbstractItemModel {
 public:
  explicit TOutlineModel(QObject* parent);

  // Shows `result`; returns the tree shown before.
  std::shared_ptr<const TOutlineResult> SetResult(std::shared_ptr<const TOutlineResult> result);
  const TOutlineResult* Result() const { return result_.get(); }
  const TOutlineNode* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const std::vector<int>& path) const;
  std::vector<int> PathOf(const QModelIndex& index) const;
  void SetIcons(std::array<QIcon, 4> icons) { icons_ = std::move(icons); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::shared_ptr<const TOutlineResult> result_;
  std::array<QIcon, 4> icons_;
};

}  // namespace qv

#include <gtest/gtest.h>

#include "app/favorites.h"
#include "app/history_list.h"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

TEST(HistoryList, MostRecentFirstWithoutDuplicates) {
  THistoryList h;
  EXPECT_TRUE(h.Add("/a.txt"));
  EXPECT_TRUE(h.Add(" /b.txt "));
  EXPECT_FALSE(h.Add("   "));
  h.Add("/a.txt");
  h.Add("/A.TXT");  // another file on this system
  EXPECT_EQ(h.Items(), (Strings{"/A.TXT", "/a.txt", "/b.txt"}));
  for (int i = 0; i < 40; ++i) h.Add("/f" + std::to_string(i));
  EXPECT_EQ(h.Items().size(), 32u);
  EXPECT_EQ(h.Items().front(), "/f39");
  h.Load({"/h0", "/h1", "/h2"});
  EXPECT_EQ(h.Items(), (Strings{"/h0", "/h1", "/h2"}));
}

TEST(HistoryList, MenuCaptionsAndBack) {
  THistoryList h;
  for (int i = 11; i >= 0; --i) h.Add("/f" + std::to_string(i));
  const Strings three = h.MenuCaptions(3);
  EXPECT_EQ(three, (Strings{"&0 /f0", "&1 /f1", "&2 /f2"}));
  const Strings twelve = h.MenuCaptions(12);
  EXPECT_EQ(twelve[0], " &0 /f0");
  EXPECT_EQ(twelve[11], "&11 /f11");
  EXPECT_EQ(THistoryList::PathFromCaption(twelve[0], 12), "/f0");
  EXPECT_EQ(THistoryList::PathFromCaption(twelve[11], 12), "/f11");
  EXPECT_EQ(h.MenuCaptions(50).size(), 12u);
}

TEST(TextHistory, DialogRule) {
  Strings h{"b", "a", "b2"};
  EXPECT_TRUE(AddToTextHistory(h, "a", 32));
  EXPECT_EQ(h, (Strings{"a", "b", "b2"}));
  for (const char* bad : {"", "  ", "x\ty", "x\r\ny"}) EXPECT_FALSE(AddToTextHistory(h, bad, 32)) << bad;
  AddToTextHistory(h, "c", 2);
  EXPECT_EQ(h, (Strings{"c", "a"}));
}

TEST(Favorites, AddMoveDropAndStore) {
  TFavoriteTree t;
  TFavoriteNode& folder = t.AddFolder("F");
  TFavoriteNode& a = t.AddFile("/x/a.txt", &folder);  // last child of the folder
  TFavoriteNode& b = t.AddFile("/x/b.txt", &a);       // before a
  EXPECT_TRUE(folder.Expanded);
  t.AddFile("/y/c.txt", nullptr);
  ASSERT_EQ(folder.Children.size(), 2u);
  EXPECT_EQ(folder.Children[0].get(), &b);
  EXPECT_EQ(a.Name, "a.txt");

  auto same = [](const std::string& x, const std::string& y) { return x == y; };
  EXPECT_EQ(t.FindFile("/x/a.txt", same), &a);
  EXPECT_EQ(t.FindFile("/x/z.txt", same), nullptr);
  EXPECT_FALSE(TFavoriteTree::CanDelete(folder));
  EXPECT_FALSE(TFavoriteTree::CanDelete(t.Root()));

  // Down on the last node of a folder moves it out, right after the folder.
  EXPECT_TRUE(t.MoveDown(a));
  EXPECT_EQ(a.Parent, &t.Root());
  EXPECT_EQ(a.IndexInParent(), 1);
  // Up from there: the previous sibling is an expanded folder: into it, last.
  EXPECT_TRUE(t.MoveUp(a));
  EXPECT_EQ(a.Parent, &folder);
  EXPECT_EQ(a.IndexInParent(), 1);
  // Up from the first child of a folder: out, above the folder.
  EXPECT_TRUE(t.MoveUp(b));
  EXPECT_EQ(b.Parent, &t.Root());
  EXPECT_EQ(b.IndexInParent(), 0);
  EXPECT_FALSE(t.MoveUp(b));  // first child of the root

  t.Drop(b, &folder);  // onto a folder: its first child
  EXPECT_EQ(folder.Children[0].get(), &b);
  t.Drop(folder, &b);  // never into its own subtree
  EXPECT_EQ(folder.Parent, &t.Root());

  const std::vector<TFavoriteEntry> entries = t.Entries();
  const std::string root = TFavoriteTree::kRootName;
  EXPECT_EQ(entries, (std::vector<TFavoriteEntry>{{"F", 1, root, true, ""},
                                                  {"b.txt", 2, "F", false, "/x/b.txt"},
                                                  {"a.txt", 2, "F", false, "/x/a.txt"},
                                                  {"c.txt", 1, root, false, "/y/c.txt"}}));
  TFavoriteTree copy;
  std::vector<TFavoriteEntry> stored = entries;
  stored.insert(stored.begin() + 1, {"orphan", 2, "nobody", false, "/o"});
  copy.Load(stored);
  EXPECT_EQ(copy.Entries(), entries);
}

}  // namespace
}  // namespace qv

#pragma once
// The strip's thumbnails, made off the window's thread so that a folder of a thousand photos
// opens at once and fills in. Each path is asked for once; what is made is kept for the
// session, so reordering or undoing never makes one again.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/EventLoop.h"
#include "raster/Bitmap.h"
#include "studio/WorkQueue.h"

namespace morvale::studio {

// The largest side of a thumbnail: the freedesktop cache's "normal" size.
constexpr int kThumbnailSize = 128;

// Makes one thumbnail; called on worker threads, several at once. Throws when the file gives none.
class ThumbnailMaker {
 public:
  virtual ~ThumbnailMaker() = default;
  virtual Bitmap Make(const std::string& path) = 0;
};

// The portable maker: the picture decoded as the show decodes it and fitted by averaging.
class DecodingThumbnailMaker final : public ThumbnailMaker {
 public:
  Bitmap Make(const std::string& path) override;
};

class ThumbnailQueue {
 public:
  ThumbnailQueue(EventLoop& loop, ThumbnailMaker& maker, unsigned workers);

  // Asks for the thumbnails of paths not made or asked for yet, in the order given.
  void Request(const std::vector<std::string>& paths);
  // A thumbnail made already, or nullptr.
  const Bitmap* Find(const std::string& path) const;
  std::size_t Made() const { return made_.size(); }
  std::size_t Waiting() const { return work_.Waiting(); }

  // On the loop's thread, once a thumbnail is made (thumbnail) or cannot be (nullptr).
  std::function<void(const std::string& path, const Bitmap* thumbnail)> OnReady;

 private:
  void Deliver(const std::string& path, std::optional<Bitmap> thumbnail);

  ThumbnailMaker& maker_;
  std::unordered_map<std::string, Bitmap> made_;
  std::unordered_set<std::string> asked_;
  WorkQueue work_;  // last: its workers stop before the members they hand results to go
};

}  // namespace morvale::studio

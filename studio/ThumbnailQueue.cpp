/*
 * Makes thumbnails on WorkQueue workers and hands each one back on the loop's thread. Request
 * skips any path already in asked_ and queues one job per new path. Each job calls the maker and
 * returns a closure that runs Deliver. Deliver stores a made bitmap in made_ and then tells
 * OnReady.
 */
#include "studio/ThumbnailQueue.h"

#include <optional>

#include "authoring/PreviewPicture.h"

namespace morvale::studio {

Bitmap DecodingThumbnailMaker::Make(const std::string& path) {
  return pack::FittedPicture(path, kThumbnailSize, kThumbnailSize);
}

ThumbnailQueue::ThumbnailQueue(EventLoop& loop, ThumbnailMaker& maker, unsigned workers)
    : maker_(maker), work_(loop, workers) {}

void ThumbnailQueue::Request(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // insert's second is false for a path asked for before, so a path whose thumbnail failed is
    // never tried again.
    if (!asked_.insert(path).second) continue;
    work_.Push(
        [this, path]() -> std::function<void()> {
          std::optional<Bitmap> thumbnail;
          try {
            thumbnail = maker_.Make(path);
          } catch (const std::exception&) {
            // The strip shows the file without one; the checks say what is wrong with it.
          }
          return [this, path, thumbnail = std::move(thumbnail)]() mutable { Deliver(path, std::move(thumbnail)); };
        });
  }
}

const Bitmap* ThumbnailQueue::Find(const std::string& path) const {
  const auto it = made_.find(path);
  return it == made_.end() ? nullptr : &it->second;
}

void ThumbnailQueue::Deliver(const std::string& path, std::optional<Bitmap> thumbnail) {
  const Bitmap* made = nullptr;
  // On failure nothing is stored and made stays nullptr, so OnReady gets nullptr and Find keeps
  // returning nullptr for that path.
  if (thumbnail) made = &(made_[path] = std::move(*thumbnail));
  if (OnReady) OnReady(path, made);
}

}  // namespace morvale::studio

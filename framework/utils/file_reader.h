// FileReader: reads whole files for callers that do not want to block, one request at a
// time, in the order the requests were queued.
//
// A caller queues a request (folder, file name, text or bytes, and a response object) with
// ReadText or ReadBytes; the reader serves one request per frame at most: a frame in which
// no read is under way takes the oldest queued request (first in, first out) and reads it
// within that frame. So two requests queued in one frame are served in two successive
// frames, never at once, and every request is served once and removed, read or not:
// - an address with "://" (a remote or packed location) is not read: the request is removed
//   at the end of the frame and the caller hears nothing;
// - a missing file logs "Cannot find file [<path>]" and the caller hears nothing;
// - a file that is not a regular file, or larger than kReadLimit, logs why, and the caller
//   hears nothing;
// - a request without a live response object is removed without reading.
// Text is UTF-8 unless a byte-order mark says UTF-16 or UTF-32; the mark is dropped and
// sequences that do not decode become U+FFFD.
//
// The queue is the runtime's, shared by every reader and kept until teardown: requests
// queued while no reader exists wait for the next one. The reader is a scene singleton.
#pragma once

#include "engine/platform/files.h"
#include "engine/scene/handle.h"
#include "engine/time/routine.h"
#include "framework/utils/singleton.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace torvin::utils {

// A file's content: a string for a text request, the bytes for a bytes request.
using FileBody = std::variant<std::string, std::vector<std::uint8_t>>;

// Receives the content of a served request.
class IFileReadResponse {
public:
    virtual ~IFileReadResponse() = default;
    virtual void OnFileRead(const FileBody& body) = 0;
};

struct FileReadRequest {
    enum class Type { Text, Bytes };

    std::string parentPath;  // folder of the file
    std::string fileName;    // name of the file within the folder
    // Receiver of the content: a component that implements IFileReadResponse, or none.
    engine::Handle<IFileReadResponse> response;
    Type type = Type::Text;
};

class FileReader : public Singleton<FileReader> {
public:
    static constexpr engine::ReadLimit kReadLimit{"a file of the file reader",
                                                  64 * engine::kMebibyte};

    // True from the reader's creation on.
    bool isReady = false;
    // A read is under way.
    bool requesting = false;

    void onCreated() override;
    void onFrame() override;

    // Queue a request for the file `fileName` in the folder `parentPath`.
    void ReadText(std::string parentPath, std::string fileName,
                  engine::Handle<IFileReadResponse> response);
    void ReadBytes(std::string parentPath, std::string fileName,
                   engine::Handle<IFileReadResponse> response);
    bool IsReady() const { return isReady; }

    // The runtime's queue, oldest first.
    std::vector<FileReadRequest> requests() const;

private:
    engine::Routine Read(FileReadRequest request);
};

}  // namespace torvin::utils

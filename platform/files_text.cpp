// The operator's words for system errors, the same on every system.
#include <cerrno>
#include <string>

#include "platform/files.h"

namespace belora::files {

// Turns errno values into fixed Turkish texts, so a message reads the same on each platform.
std::string Error_Text(int error_number) {
  switch (error_number) {
    case EACCES:
    // EACCES and EPERM give the same words.
    case EPERM: return "izin yok";
    case EROFS: return "salt okunur dosya sistemi";
    case ENOSPC: return "diskte yer kalmadı";
#ifdef EDQUOT
    case EDQUOT: return "disk kotası doldu";
#endif
    case EFBIG: return "dosya boyutu sınırı aşıldı";
    case ENOENT: return "böyle bir dosya ya da klasör yok";
    case ENOTDIR: return "yoldaki bir ad klasör değil";
    case EISDIR: return "bu bir klasör";
    case ELOOP: return "çok fazla sembolik bağ";
    case ENAMETOOLONG: return "dosya adı çok uzun";
    case EPIPE: return "okuyan taraf kapandı";
    case EIO: return "giriş/çıkış hatası";
    // An unlisted number keeps its value in the text, e.g. 71 gives "sistem hatası 71".
    default: return "sistem hatası " + std::to_string(error_number);
  }
}

}  // namespace belora::files

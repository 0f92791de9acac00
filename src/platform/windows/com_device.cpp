// COM port on overlapped file I/O: open, line format, the always-pending read, lost ports.
#include "platform/windows/com_device.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <windows.h>

#include "platform/term_clock.h"
#include "platform/windows/system_words.h"

namespace platform {

struct ComDevice::Overlapped {
  OVERLAPPED ov{};
};
struct ComDevice::Saved {
  DCB dcb{};
  COMMTIMEOUTS timeouts{};
};

namespace {

// A write that the driver has not taken after this long is given up (a line held by flow
// control that is off for us should never do that): the byte is lost as on a dead line.
constexpr DWORD kWriteTimeoutMs = 1000;
LineFailure OpenFailure(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_DEV_NOT_EXIST:
      return {LineError::kNotFound, {}, {}};
    // A COM port open in another program answers "access denied": Windows opens them exclusively.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return {LineError::kInUse, {}, {}};
    default:
      return {LineError::kCannotOpen, SystemWords(err), {}};
  }
}

SerialLine LineFromDcb(const DCB& dcb) {
  SerialLine l;
  l.baud = dcb.BaudRate;
  l.dataBits = dcb.ByteSize;
  l.parity = dcb.Parity == EVENPARITY ? 'E' : dcb.Parity == ODDPARITY ? 'O' : 'N';
  l.stopCode = dcb.StopBits == ONESTOPBIT ? 0 : 1;
  return l;
}

}  // namespace

std::wstring ComPath(const std::string& name) {
  if (name.rfind("\\\\.\\", 0) == 0) return WideFromUtf8(name);
  return L"\\\\.\\" + WideFromUtf8(name);
}

bool IsComName(const std::string& name) {
  if (name.rfind("\\\\.\\", 0) == 0) return name.size() > 4;
  if (name.size() < 4 || name.size() > 6) return false;
  if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(name[2])) != 'M')
    return false;
  if (name[3] == '0') return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ComDevice::ComDevice(std::string name) : name_(std::move(name)), path_(ComPath(name_)) {
  readOv_ = new Overlapped;
  saved_ = new Saved;
  readEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  writeEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ComDevice::~ComDevice() {
  Close();
  if (readEvent_) CloseHandle(readEvent_);
  if (writeEvent_) CloseHandle(writeEvent_);
  delete readOv_;
  delete saved_;
}

bool ComDevice::Open(const SerialLine& line, LineFailure& failure) {
  if (wanted_) Close();
  line_ = line;
  if (!OpenPort(failure)) return false;
  wanted_ = true;
  return true;
}

bool ComDevice::OpenPort(LineFailure& failure) {
  if (!readEvent_ || !writeEvent_) {
    failure = {LineError::kCannotOpen, SystemWords(GetLastError()), {}};
    return false;
  }
  HANDLE h = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    failure = OpenFailure(GetLastError());
    return false;
  }
  // Anything that opens but has no line settings is no COM port (a file, a printer).
  saved_->dcb.DCBlength = sizeof(DCB);
  if (!GetCommState(h, &saved_->dcb) || !GetCommTimeouts(h, &saved_->timeouts)) {
    CloseHandle(h);
    failure = {LineError::kNotSerial, {}, {}};
    return false;
  }
  SetupComm(h, kRingBytes, kRingBytes);
  // No read time-outs: a read ends when it has what it asked for, and it asks for what the
  // driver holds, or one byte when nothing (see StartRead). A write gives up after
  // kWriteTimeoutMs.
  COMMTIMEOUTS t{};
  t.WriteTotalTimeoutConstant = kWriteTimeoutMs;
  if (!SetCommTimeouts(h, &t)) {
    DWORD err = GetLastError();
    CloseHandle(h);
    failure = {LineError::kCannotOpen, SystemWords(err), {}};
    return false;
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);  // whatever arrived before we came is not ours
  handle_ = h;
  head_ = count_ = 0;
  lostPending_ = false;
  Apply();
  if (handle_) StartRead();
  if (!handle_) {  // the port went away while being set up
    failure = {LineError::kNotFound, {}, {}};
    return false;
  }
  return true;
}

void ComDevice::Apply() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle_, &dcb)) {
    MarkLost();
    return;
  }
  if (line_.baud) dcb.BaudRate = line_.baud;
  dcb.ByteSize = static_cast<BYTE>(line_.dataBits);
  dcb.Parity = line_.parity == 'E' ? EVENPARITY : line_.parity == 'O' ? ODDPARITY : NOPARITY;
  dcb.fParity = dcb.Parity != NOPARITY;
  dcb.StopBits = line_.stopCode ? TWOSTOPBITS : ONESTOPBIT;
  // A raw line: no flow control, no replaced or dropped characters, DTR and RTS on (some
  // adapters power the drive's interface from them).
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  SetCommState(handle_, &dcb);  // a format the driver refuses shows in what is read back
  // What the driver really took.
  if (GetCommState(handle_, &dcb)) applied_ = LineFromDcb(dcb);
}

void ComDevice::Configure(const SerialLine& line) {
  line_ = line;
  if (handle_) {
    Apply();
  } else if (wanted_) {
    TryReopen();
  }
}

void ComDevice::TryReopen() {
  if (!AttemptDue(lastReopenMs_, kReopenMs)) return;
  LineFailure ignored;
  OpenPort(ignored);
}

void* ComDevice::WaitHandle() const { return handle_ && reading_ ? readEvent_ : nullptr; }

void ComDevice::TakeCompleted(unsigned long n) {
  for (unsigned long i = 0; i < n && count_ < kRingBytes; ++i, ++count_)
    ring_[(head_ + count_) % kRingBytes] = chunk_[i];
}

// Keeps one read pending while the ring has room. It asks for what the driver already holds, or
// for one byte when it holds nothing: a read for more than is there would wait for the rest, and
// the read time-outs that would end it at the first byte are not honoured by every driver (Wine's
// among them). A read that completes at once is taken and the next one issued.
void ComDevice::StartRead() {
  while (handle_ && !reading_ && count_ < kRingBytes) {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(handle_, &errors, &stat)) {
      MarkLost();
      return;
    }
    size_t room = std::min(sizeof chunk_, kRingBytes - count_);
    DWORD want = static_cast<DWORD>(std::clamp<size_t>(stat.cbInQue, 1, room));
    readOv_->ov = OVERLAPPED{};
    readOv_->ov.hEvent = readEvent_;
    ResetEvent(readEvent_);
    DWORD n = 0;
    if (ReadFile(handle_, chunk_, want, &n, &readOv_->ov)) {
      // Done at once; GetOverlappedResult gives the count also where ReadFile did not.
      GetOverlappedResult(handle_, &readOv_->ov, &n, FALSE);
      TakeCompleted(n);
      continue;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
      reading_ = true;
      return;
    }
    MarkLost();
  }
}

bool ComDevice::CheckRevents(short) {
  if (handle_ && reading_) {
    DWORD n = 0;
    if (GetOverlappedResult(handle_, &readOv_->ov, &n, FALSE)) {
      reading_ = false;
      TakeCompleted(n);
      StartRead();
    } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
      reading_ = false;
      MarkLost();
    }
  }
  return count_ > 0;
}

size_t ComDevice::Read(uint8_t* buf, size_t max) {
  CheckRevents(0);
  size_t n = std::min(max, count_);
  for (size_t i = 0; i < n; ++i) buf[i] = ring_[(head_ + i) % kRingBytes];
  head_ = (head_ + n) % kRingBytes;
  count_ -= n;
  if (count_ == 0) head_ = 0;
  StartRead();  // room again
  return n;
}

void ComDevice::Write(uint8_t byte) {
  if (!handle_) {
    if (!wanted_) return;
    TryReopen();
    if (!handle_) return;
  }
  OVERLAPPED ov{};
  ov.hEvent = writeEvent_;
  ResetEvent(writeEvent_);
  DWORD n = 0;
  if (!WriteFile(handle_, &byte, 1, &n, &ov)) {
    if (GetLastError() != ERROR_IO_PENDING) {
      MarkLost();
      return;
    }
  }
  // The write timeout ends this wait; 0 bytes then means the byte is lost, as on a dead line.
  if (!GetOverlappedResult(handle_, &ov, &n, TRUE)) {
    DWORD err = GetLastError();
    if (err != ERROR_SEM_TIMEOUT && err != WAIT_TIMEOUT) MarkLost();
  }
}

void ComDevice::MarkLost() {
  if (!handle_) return;
  ClosePort(false);  // the settings cannot be given back to a port that is gone
  lostPending_ = true;
}

bool ComDevice::TakeLostReport() {
  bool r = lostPending_;
  lostPending_ = false;
  return r;
}

void ComDevice::ClosePort(bool restore) {
  if (!handle_) return;
  if (reading_) {
    CancelIo(handle_);
    DWORD n = 0;
    GetOverlappedResult(handle_, &readOv_->ov, &n, TRUE);  // the buffer is ours again
    reading_ = false;
  }
  if (restore) {
    SetCommState(handle_, &saved_->dcb);
    SetCommTimeouts(handle_, &saved_->timeouts);
  }
  CloseHandle(handle_);
  handle_ = nullptr;
  head_ = count_ = 0;
}

void ComDevice::Close() {
  ClosePort(true);
  wanted_ = false;
  lostPending_ = false;
}

}  // namespace platform

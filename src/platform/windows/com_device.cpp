// COM port on overlapped file I/O: open, line format, the reader thread, bounded writes, lost ports.
#include "platform/windows/com_device.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include <windows.h>

#include "platform/term_clock.h"
#include "platform/windows/system_words.h"
#include "platform/windows/unique_handle.h"

namespace platform {

// The handle, the reader's ring and events, and the write in progress. Everything a read or a
// write the driver still holds may touch lives here, not in the ComDevice.
struct ComDevice::Port {
  UniqueHandle handle;
  UniqueHandle thread;
  UniqueHandle dataEvent;  // auto-reset: bytes came into the ring, or the reader failed
  UniqueHandle wakeEvent;  // auto-reset: room in the ring again, or the end
  UniqueHandle readEvent;  // the reader's overlapped read
  UniqueHandle writeEvent; // the tool's overlapped write
  OVERLAPPED readOv{};
  OVERLAPPED writeOv{};
  uint8_t writeByte = 0;
  DCB savedDcb{};
  COMMTIMEOUTS savedTimeouts{};
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  bool writeAbandoned = false;  // a write the driver still holds: writeOv must stay
  mutable std::mutex lock;  // guards the ring
  uint8_t ring[kRingBytes] = {};
  size_t head = 0, count = 0;
  uint8_t chunk[512] = {};  // what a read fills

  Port() {
    dataEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    wakeEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    readEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    writeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }
  ~Port() {
    // The port first, then the reader's thread, then the events.
    handle.Reset();
    thread.Reset();
    for (UniqueHandle* e : {&dataEvent, &wakeEvent, &readEvent, &writeEvent}) e->Reset();
  }
  bool Ready() const { return dataEvent.Valid() && wakeEvent.Valid() && readEvent.Valid() && writeEvent.Valid(); }
  size_t Room() const {
    std::lock_guard<std::mutex> g(lock);
    return kRingBytes - count;
  }
  void Put(const uint8_t* bytes, size_t n) {
    {
      std::lock_guard<std::mutex> g(lock);
      for (size_t i = 0; i < n && count < kRingBytes; ++i, ++count) ring[(head + count) % kRingBytes] = bytes[i];
    }
    SetEvent(dataEvent.Get());
  }
  void Fail() {
    failed.store(true);
    SetEvent(dataEvent.Get());
  }
  void Run();
};

namespace {

// A read that ends at once with nothing, again and again, is a driver that ignores the read
// time-outs: the reader then looks only this often, instead of spinning.
constexpr DWORD kIdleLookMs = 20;

// arg: the thread's share of the port, handed over by OpenPort.
DWORD WINAPI ReaderMain(void* arg) {
  using Share = std::shared_ptr<ComDevice::Port>;
  Share port = std::move(*std::unique_ptr<Share>(static_cast<Share*>(arg)));
  port->Run();
  return 0;
}

}  // namespace

// The reader: one read at a time for what the ring has room for; it returns with what the driver
// holds as soon as it holds anything, or with nothing after kReadWaitMs.
void ComDevice::Port::Run() {
  int quickEmpty = 0;
  while (!stop.load()) {
    const size_t room = std::min(sizeof chunk, Room());
    if (room == 0) {  // the tool reads; the driver holds the rest meanwhile
      WaitForSingleObject(wakeEvent.Get(), INFINITE);
      continue;
    }
    // What the driver holds, or one byte when it holds nothing: a read for more than is there
    // waits for the rest where the driver does not end it at the first byte (Wine's does not).
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(handle.Get(), &errors, &stat)) {
      if (!stop.load()) Fail();
      return;
    }
    const DWORD want = static_cast<DWORD>(std::clamp<size_t>(stat.cbInQue, 1, room));
    readOv = OVERLAPPED{};
    readOv.hEvent = readEvent.Get();  // reset by ReadFile
    const ULONGLONG started = GetTickCount64();
    DWORD n = 0;
    if (!ReadFile(handle.Get(), chunk, want, nullptr, &readOv) && GetLastError() != ERROR_IO_PENDING) {
      if (!stop.load()) Fail();
      return;
    }
    // The close sets stop before it cancels: a read issued after its cancel is cancelled here.
    if (stop.load()) CancelIoEx(handle.Get(), &readOv);
    // Ended by the driver: with bytes, by the time-out, or by the cancel at close.
    if (!GetOverlappedResult(handle.Get(), &readOv, &n, TRUE)) {
      if (!stop.load()) Fail();
      return;
    }
    if (n > 0) {
      quickEmpty = 0;
      Put(chunk, n);
    } else if (GetTickCount64() - started < kReadWaitMs / 2 && ++quickEmpty >= 3) {
      WaitForSingleObject(wakeEvent.Get(), kIdleLookMs);
    }
  }
}

namespace {

// A write that the driver has not taken after this long is given up (a line held by flow
// control that is off for us should never do that): the byte is lost as on a dead line.
constexpr DWORD kWriteTimeoutMs = 1000;
static_assert(kWriteTimeoutMs < ComDevice::kWriteLimitMs);

// Waits for a cancelled read or write to come back; false when the driver does not answer.
bool CancelAnswered(HANDLE handle, OVERLAPPED* ov, HANDLE event) {
  CancelIoEx(handle, ov);
  return WaitForSingleObject(event, ComDevice::kCancelLimitMs) == WAIT_OBJECT_0;
}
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

ComDevice::ComDevice(std::string name) : name_(std::move(name)), path_(ComPath(name_)) {}

ComDevice::~ComDevice() { Close(); }

bool ComDevice::Open(const SerialLine& line, LineFailure& failure) {
  if (wanted_) Close();
  line_ = line;
  if (!OpenPort(failure)) return false;
  wanted_ = true;
  return true;
}

bool ComDevice::OpenPort(LineFailure& failure) {
  auto port = std::make_shared<Port>();
  if (!port->Ready()) {
    failure = {LineError::kCannotOpen, SystemWords(GetLastError()), {}};
    return false;
  }
  HANDLE h = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    failure = OpenFailure(GetLastError());
    return false;
  }
  port->handle.Reset(h);  // closed with the port from here on
  // Anything that opens but has no line settings is no COM port (a file, a printer).
  port->savedDcb.DCBlength = sizeof(DCB);
  if (!GetCommState(h, &port->savedDcb) || !GetCommTimeouts(h, &port->savedTimeouts)) {
    failure = {LineError::kNotSerial, {}, {}};
    return false;
  }
  SetupComm(h, kRingBytes, kRingBytes);
  // A read returns at once with what the driver holds, else with the first byte to come, else
  // with nothing after kReadWaitMs. A write gives up after kWriteTimeoutMs.
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  t.ReadTotalTimeoutMultiplier = MAXDWORD;
  t.ReadTotalTimeoutConstant = kReadWaitMs;
  t.WriteTotalTimeoutConstant = kWriteTimeoutMs;
  if (!SetCommTimeouts(h, &t)) {
    failure = {LineError::kCannotOpen, SystemWords(GetLastError()), {}};
    return false;
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);  // whatever arrived before we came is not ours
  port_ = port;
  lostPending_ = false;
  Apply();
  if (port_) {
    // The reader's own share of the port: it keeps the port alive as long as it runs.
    auto held = std::make_unique<std::shared_ptr<Port>>(port_);
    port_->thread.Reset(CreateThread(nullptr, 0, ReaderMain, held.get(), 0, nullptr));
    if (port_->thread.Valid()) {
      held.release();  // the thread's now
    } else {
      held.reset();
      failure = {LineError::kCannotOpen, SystemWords(GetLastError()), {}};
      ClosePort(true);
      return false;
    }
  }
  if (!port_) {  // the port went away while being set up
    failure = {LineError::kNotFound, {}, {}};
    return false;
  }
  return true;
}

void ComDevice::Apply() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port_->handle.Get(), &dcb)) {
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
  SetCommState(port_->handle.Get(), &dcb);  // a format the driver refuses shows in what is read back
  // What the driver really took.
  if (GetCommState(port_->handle.Get(), &dcb)) applied_ = LineFromDcb(dcb);
}

void ComDevice::Configure(const SerialLine& line) {
  line_ = line;
  if (port_) {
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

WaitSet::Entry ComDevice::AddTo(WaitSet& set) const {
  return port_ ? set.AddHandle(port_->dataEvent.Get()) : WaitSet::kNone;
}

bool ComDevice::Buffered() const {
  if (!port_) return false;
  std::lock_guard<std::mutex> g(port_->lock);
  return port_->count > 0;
}

bool ComDevice::TakeEvents(unsigned) {
  if (port_ && port_->failed.load()) MarkLost();
  return Buffered();
}

size_t ComDevice::Read(uint8_t* buf, size_t max) {
  if (!port_) return 0;
  if (port_->failed.load()) {
    MarkLost();
    return 0;
  }
  Port& p = *port_;
  size_t n = 0;
  bool wasFull = false;
  {
    std::lock_guard<std::mutex> g(p.lock);
    wasFull = p.count == kRingBytes;
    n = std::min(max, p.count);
    for (size_t i = 0; i < n; ++i) buf[i] = p.ring[(p.head + i) % kRingBytes];
    p.head = (p.head + n) % kRingBytes;
    p.count -= n;
    if (p.count == 0) p.head = 0;
  }
  if (wasFull && n > 0) SetEvent(p.wakeEvent.Get());  // room again for the reader
  return n;
}

void ComDevice::Write(uint8_t byte) {
  if (!port_) {
    if (!wanted_) return;
    TryReopen();
    if (!port_) return;
  }
  Port& p = *port_;
  p.writeOv = OVERLAPPED{};
  p.writeOv.hEvent = p.writeEvent.Get();
  p.writeByte = byte;  // the event is reset by WriteFile
  if (WriteFile(p.handle.Get(), &p.writeByte, 1, nullptr, &p.writeOv)) return;  // taken at once
  if (GetLastError() != ERROR_IO_PENDING) {
    MarkLost();
    return;
  }
  if (WaitForSingleObject(p.writeEvent.Get(), kWriteLimitMs) != WAIT_OBJECT_0 &&
      !CancelAnswered(p.handle.Get(), &p.writeOv, p.writeEvent.Get())) {
    p.writeAbandoned = true;
    MarkLost();  // a driver that neither sends nor cancels: the port is abandoned
    return;
  }
  // The write time-out or the cancel ended it with 0 bytes: the byte is lost, as on a dead line.
  DWORD n = 0;
  if (!GetOverlappedResult(p.handle.Get(), &p.writeOv, &n, FALSE)) {
    DWORD err = GetLastError();
    if (err != ERROR_SEM_TIMEOUT && err != WAIT_TIMEOUT && err != ERROR_OPERATION_ABORTED) MarkLost();
  }
}

void ComDevice::MarkLost() {
  if (!port_) return;
  ClosePort(false);  // the settings cannot be given back to a port that is gone
  lostPending_ = true;
}

bool ComDevice::TakeLostReport() {
  bool r = lostPending_;
  lostPending_ = false;
  return r;
}

void ComDevice::ClosePort(bool restore) {
  if (!port_) return;
  std::shared_ptr<Port> p = std::move(port_);
  p->stop.store(true);
  SetEvent(p->wakeEvent.Get());
  bool ended = true;
  if (p->thread.Valid()) {
    // The reader's read is cancelled; the thread ends with it. One that does not come back is
    // left behind with the port, which it closes when the driver lets it go.
    CancelIoEx(p->handle.Get(), &p->readOv);
    ended = WaitForSingleObject(p->thread.Get(), kCancelLimitMs) == WAIT_OBJECT_0;
  }
  if (ended && restore) {
    SetCommState(p->handle.Get(), &p->savedDcb);
    SetCommTimeouts(p->handle.Get(), &p->savedTimeouts);
  }
  // A write still in the driver may complete into the port's memory at any time: the port is
  // never freed then (nor its handle closed, which could wait for the driver).
  if (p->writeAbandoned) new std::shared_ptr<Port>(std::move(p));
}

void ComDevice::Close() {
  ClosePort(true);
  wanted_ = false;
  lostPending_ = false;
}

}  // namespace platform

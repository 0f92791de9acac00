#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed is a small valid example or an edge case in the input layout of its target (see the
comment at the top of each fuzz_*.cpp and of support/drive_session.h and support/fuzz_drive.h).
Run it again after a change of an input layout; findings that were fixed are added to the
corpus by hand (as regress-*), this script leaves such files alone.
"""
import os
import sys

ROOT = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(ROOT, "corpus")

CR, LF = b"\r", b"\n"


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- VEXA.CFG
def cfg(limit=b"10", base=b"$3F8", baud=b"1200", drives=(b"1", b"5"), end=b"\r\n", count=None):
    lines = [b"[auto search limit address]", limit, b"", b"[Interface Parameter]", base, baud,
             count if count is not None else str(len(drives)).encode()] + list(drives)
    return b"".join(l + end for l in lines)


def config_seeds():
    t = "fuzz_config"
    write(t, "default_two_drives", cfg())
    write(t, "com2_9600_none", cfg(base=b"$2F8", baud=b"9600", drives=()))
    write(t, "decimal_base", cfg(base=b"1016"))
    write(t, "blank_after_base", cfg(base=b"$3F8 "))
    write(t, "blank_before_base", cfg(base=b" $3F8"))
    write(t, "lf_only_lines", cfg(end=b"\n"))
    write(t, "limit_255_many", cfg(limit=b"255", drives=[str(a).encode() for a in range(1, 255)]))
    write(t, "count_1000", cfg(count=b"1000", drives=(b"1", b"2", b"3")))
    write(t, "not_numbers", cfg(limit=b"zehn", baud=b"-5", drives=(b"x", b"300")))
    write(t, "empty", b"")
    write(t, "no_line_ends", b"[auto search limit address]10[Interface Parameter]$3F8" + b"9" * 3000)
    write(t, "nul_bytes", cfg().replace(b"0", b"\x00"))
    write(t, "numbers_on_later_lines", b"[a]\r\n\r\n\r\n  \t 12 rest\r\n\r\n[b]\r\n$2f8\r\n\r\n38400\r\n1\r\n7")


# ---------------------------------------------------------------- parameter file
PARAM_NAMES = (["P41", "P42", "P44", "P47", "P51", "P76", "P91", "P101", "P102", "P103", "P108",
                "P121", "P122", "P123", "P138", "P147", "P160", "P265", "P336", "P403", "P1003"]
               + ["P%d" % n for n in range(1005, 1038)] + ["P1050", "P1101", "P1102", "P1103",
                                                          "P1110", "P1201", "P1202", "P1203",
                                                          "P1204", "P1300"])
assert len(PARAM_NAMES) == 64


def param_file(value=lambda i: b"%d" % i, end=b"\r\n"):
    return b"".join(n.encode() + b"=" + value(i) + end for i, n in enumerate(PARAM_NAMES))


def param_seeds():
    t = "fuzz_param_file"
    keys = lambda *k: bytes([len(k)]) + bytes(k)
    write(t, "full_file", keys() + param_file())
    write(t, "full_file_pages", keys(0, 0, 1, 3, 3) + param_file())
    write(t, "space_on_rows", keys(2, 3, 2, 4, 2, 3) + param_file(value=lambda i: b"1"))
    write(t, "lf_only", keys() + param_file(end=b"\n"))
    write(t, "cr_only", keys() + param_file(end=b"\r"))
    write(t, "second_equals", keys() + param_file(value=lambda i: b"1=2=3"))
    write(t, "long_values", keys() + param_file(value=lambda i: b"123456789012345678"))
    write(t, "no_equals", keys() + b"P41 1000\r\nP42\r\n=\r\n")
    write(t, "short_file", keys() + b"P41=5\r\nP42=6\r\n")
    write(t, "binary", keys() + bytes(range(256)) * 2)
    write(t, "empty", keys())


# ---------------------------------------------------------------- program files
def prog_line(text):
    return text.ljust(24)[:24] + b"\r\n"


def program_seeds():
    t = "fuzz_program_file"
    keys = lambda *k: bytes([len(k)]) + bytes(k)
    full = b"".join(prog_line(b"#p41=%d" % i if i < 5 else b"") for i in range(99))
    write(t, "saved_file", keys() + full)
    write(t, "saved_file_keys", keys(1, 1, 3, 10, 11, 8, 0) + full)
    write(t, "short", keys() + b"#p41=5\r\n#e\r\n#s")
    write(t, "lf_only", keys() + b"#p41=5\n#e\n\n#s\n")
    write(t, "cr_inside", keys() + b"#p4\r1=5\r\n#e\r\n")
    write(t, "long_lines", keys() + b"#" + b"x" * 60 + b"\r\n" + b"y" * 30 + b"\n#e")
    write(t, "refused_blank", keys() + b" " * 24 + b"\r\n")
    write(t, "refused_empty", keys())
    write(t, "many_lines", keys() + b"#a\n" * 150)
    write(t, "nul_bytes", keys() + b"#\x00\x00p41\x00=5\r\n\x1b[2J\r\n")


# ---------------------------------------------------------------- help text
def help_seeds():
    t = "fuzz_help"
    keys = lambda *k: bytes([len(k)]) + bytes(k)
    PGDN, PGUP, UP, DOWN = 0x80, 0x81, 0x82, 0x83
    text = b"".join(b"VEXA Hilfe %d\r\n" % p + b"".join(b"Zeile %d.%d\r\n" % (p, i) for i in range(25))
                    for p in range(3)) + b"Ende Hilfe\r\n"
    write(t, "three_sections", keys(PGDN, DOWN, PGUP, UP, PGDN, PGDN) + text)
    write(t, "bare_headings", keys(PGDN, PGUP, UP, UP) + (b"VEXA Hilfe\r\n" + b"a\r\n" * 22) * 3 + b"Ende Hilfe\r\n")
    write(t, "letters_as_keys", keys(0, 1, 2, 3, 4, 5) + text)
    write(t, "long_lines", keys(PGDN) + b"VEXA Hilfe\r\n" + b"x" * 200 + b"\r\n" + b"y" * 81 + b"\r\nEnde Hilfe\r\n")
    write(t, "no_closing_line", keys(PGDN, PGDN) + b"a\r\nb\r\n")
    write(t, "closing_only", keys() + b"Ende Hilfe\r\n")
    write(t, "closing_first_then_more", keys(PGDN) + b"Ende Hilfe\r\n" + b"never\r\n" * 40)
    write(t, "lf_and_cr_ends", keys(DOWN, DOWN) + b"a\nb\rc\r\nd\x1ae\r\n")
    write(t, "empty", keys())
    with open(os.path.join(os.path.dirname(ROOT), "data", "VEXAHILF.TXT"), "rb") as f:
        write(t, "shipped_text", keys(PGDN, PGDN, PGDN, PGUP, UP, DOWN) + f.read())


# ---------------------------------------------------------------- FARBEN.PRM
def profile_seeds():
    t = "fuzz_colour_profile"
    write(t, "ten_bytes", bytes([0x07, 0x0F, 1, 0x07, 0x07, 0x0F, 0x78, 0x07, 0x78, 1]))
    write(t, "blank_frame_flag_off", bytes([0x1F, 0x2F, 3, 1, 2, 3, 4, 5, 6, 0]))
    write(t, "frame_7", bytes([0, 0, 7]))
    write(t, "three_bytes", bytes([0x70, 0x71, 2]))
    write(t, "eight_bytes", bytes(range(8)))
    write(t, "longer", bytes(range(40)))
    write(t, "empty", b"")


# ---------------------------------------------------------------- drive-facing targets
RATE_9600 = 3 << 2


def header(quiet=False, running=False, bits=0, second=0, into=0, waiting=b""):
    flags = (1 if quiet else 0) | (2 if running else 0) | RATE_9600 | (bits << 5)
    h = bytes([flags, (second << 6) | into])
    if running:
        h += bytes([len(waiting)]) + waiting
    return h


def echo_mode(*replies, sound=0):
    """The script in echo mode: one reply stream per CR, ended by FFh FEh."""
    return bytes([1 | (sound << 1)]) + b"\xff\xfe".join(replies)


def piece(k):
    return bytes([0xFF, 0x40 + k])


def pause(n):
    return bytes([0xFF, n])


def send_command_seeds():
    t = "fuzz_send_command"
    cmd = lambda c=b"": bytes([len(c)]) + c
    write(t, "ack", header() + cmd() + echo_mode(b"\nok0\n\r"))
    write(t, "ack_quiet", header(quiet=True) + cmd() + echo_mode(b"\nok3\n\r"))
    write(t, "pgm", header() + cmd(b"#p41=5\r") + echo_mode(b"\npgm\n\r"))
    write(t, "closing_report", header() + cmd() + echo_mode(b"\n\r*E12\r"))
    write(t, "closing_report_10k", header() + cmd() + echo_mode(piece(14)))
    write(t, "flood_after_echo", header() + cmd() + echo_mode(piece(15)))
    write(t, "silent", header() + cmd())
    write(t, "second_58", header(second=2, into=40) + cmd() + echo_mode(pause(30) + b"\nok0\n\r"))
    write(t, "second_59_quiet", header(quiet=True, second=3, into=60) + cmd() + echo_mode(b"\nok0\n\r"))
    # Byte mode: "#", "1", CR each take one op.
    write(t, "bytes_ack", header() + cmd() + bytes([0, 0x00, 0x00, 0xE0]))
    write(t, "bytes_early_ack", header() + cmd() + bytes([0, 0x00, 0xF7, 0xE0]))
    write(t, "bytes_early_bad_digit", header() + cmd() + bytes([0, 0x00, 0x63]) + b"ok5\n")
    write(t, "bytes_inline_report", header() + cmd() + bytes([0, 0x00, 0x65]) + b"\n\r*E7\r")
    write(t, "bytes_wrong_echo", header() + cmd() + bytes([0, 0x60]) + b"A")
    write(t, "bytes_slow_echo", header() + cmd() + bytes([0, 0xDF, 0x00, 0xE0]))
    write(t, "bytes_noise", header() + cmd() + bytes([0, 0x00, 0xED]))
    write(t, "message_waiting", header(running=True, waiting=b"\rGrenzschalter\n") + cmd() + echo_mode(b"\nok0\n\r"))
    write(t, "noise_waiting", header(running=True, waiting=b"x\x1b[2J") + cmd() + echo_mode(b"\nok0\n\r"))


def read_reply_seeds():
    t = "fuzz_read_reply"
    cmd = lambda c=b"": bytes([len(c)]) + c
    write(t, "answer", header() + cmd() + echo_mode(b"\nP41=1000.0000\n\r"))
    write(t, "answer_then_more", header() + cmd() + echo_mode(b"\n12.5\n\rrest"))
    write(t, "long_answer", header() + cmd() + echo_mode(b"\n" + b"9" * 300 + b"\n\r"))
    write(t, "no_cr", header() + cmd() + echo_mode(b"\nP41=1000"))
    write(t, "nul_esc", header() + cmd() + echo_mode(b"\n\x00\x1b[2J=\x07\n\r"))
    write(t, "flood", header() + cmd() + echo_mode(piece(15)))
    write(t, "stops_mid_answer", header() + cmd() + echo_mode(b"\nP4" + pause(63) + b"1=5\n\r"))
    write(t, "wrong_echo", header() + cmd() + bytes([0, 0x00, 0x60]) + b"X")
    write(t, "message_waiting", header(running=True, waiting=b"\nEnde\n") + cmd() + echo_mode(b"\nP41=1\n\r"))
    write(t, "silent", header() + cmd())


def query_value_seeds():
    t = "fuzz_query_value"
    name = lambda n=b"": bytes([len(n)]) + n
    for i, answer in enumerate([b"\nP41=1000.0000\n\r", b"\nON\n\r", b"\nOFF\n\r", b"\nABCON=3\n\r",
                                b"\n42\n\r", b"\nP47=12.5 mm\n\r", b"\nP1=-3/4x\n\r", b"\r", b"\n=\n\r"]):
        write(t, "value_%d" % i, header() + name() + echo_mode(answer))
        write(t, "number_%d" % i, header(bits=1) + name() + echo_mode(answer))
    write(t, "name_p134", header() + name(b"P134") + echo_mode(b"\nON\n\r"))
    write(t, "silent", header() + name())


def listing_seeds():
    t = "fuzz_listing"
    lines = lambda *ls: b"\n\r" + b"\n\r".join(ls) + b"\n"
    example = lines(b"p41=5", b"") + b"ok0\n\r"
    write(t, "example", header() + echo_mode(example, sound=2))
    write(t, "example_pick_list", header(bits=1) + echo_mode(example, sound=2))
    write(t, "several_lines", header() + echo_mode(lines(b"p41=5", b"e", b"s", b"") + b"ok0\n\r", sound=2))
    write(t, "long_line", header() + echo_mode(lines(b"x" * 60, b"") + b"ok0\n\r", sound=2))
    write(t, "many_lines", header() + echo_mode(lines(*([b"p41=1"] * 120 + [b""])) + b"ok0\n\r", sound=2))
    # A drive that lists on past a thousand lines: the listing is given up, it does not hang.
    write(t, "past_thousand_lines", header() + echo_mode(b"\n\r" + b"p\n\r" * 1100, sound=2))
    write(t, "bad_digit", header() + echo_mode(lines(b"p41=5", b"") + b"ok7\n\r", sound=2))
    write(t, "line_times_out", header() + echo_mode(lines(b"p4" + pause(50) + b"1=5", b"") + b"ok0\n\r", sound=2))
    write(t, "flood", header() + echo_mode(b"\n\r" + piece(15), sound=2))
    write(t, "option_refused", header() + echo_mode(b"\n\r*E12\r", sound=1))
    write(t, "address_silent", header())
    write(t, "wrong_list_echo", header() + bytes([2 << 1]) + bytes([0x00, 0x60]) + b"X")


def stations_seeds():
    t = "fuzz_stations"
    write(t, "four_stations", b"# line 4\nA1 /dev/ttyUSB0 9600 1\nA2 /dev/ttyUSB0 9600 2 # bus\n"
          b"B1\trfc2217:10.0.0.17:2001\t38400\t0\nC1 COM3 1200 255\n")
    write(t, "crlf_no_end", b"A1 /dev/ttyS0 19200 7\r\nA2 tcp:[::1]:4001 4800 7")
    write(t, "name_twice", b"A1 d 9600 1\nA1 e 9600 2\n")
    write(t, "drive_twice", b"A1 d 9600 1\nA2 d 2400 1\n")
    write(t, "three_fields", b"A1 d 9600\n")
    write(t, "bad_rate", b"A1 d 9601 1\n")
    write(t, "comments_only", b"# nothing\n\n  \t\n")


def main():
    stations_seeds()
    config_seeds()
    param_seeds()
    program_seeds()
    help_seeds()
    profile_seeds()
    send_command_seeds()
    read_reply_seeds()
    query_value_seeds()
    listing_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())

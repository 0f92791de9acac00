#!/usr/bin/perl
# Prints the German words of the screen texts that stand on the screen read from stdin, one a
# line. The words come from the German column of the text table and the catalogue's German names
# and choices; a word that an English text uses as well ("Parameter", "Terminal") is no sign of a
# German screen and is left out.
#   perl german_left.pl <source dir> < screen.txt
use strict;
use warnings;
use utf8;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my $src = shift or die "usage: german_left.pl <source dir>\n";
sub slurp {
  open my $f, '<:encoding(UTF-8)', $_[0] or die "$_[0]: $!\n";
  local $/;
  return <$f>;
}
my (@de, @en);
my $table = slurp("$src/src/platform/text_table.h");
while ($table =~ /VEXA_TEXT\(\s*\w+,\s*\d+,\s*"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)"\)/g) {
  push @de, $1;
  push @en, $2;
}
my $catalogue = slurp("$src/src/params/catalogue_table.cpp");
while ($catalogue =~ /"((?:[^"\\]|\\.)*)"_cp,\s*"((?:[^"\\]|\\.)*)"/g) {
  push @de, $1;
  push @en, $2;
}
die "no texts found in $src\n" unless @de > 100;

my $word = qr/[[:alpha:]]{3,}/;
my %english = map { $_ => 1 } map { /$word/g } @en;
my %german;
for my $w (map { /$word/g } @de) { $german{$w} = 1 unless $english{$w}; }

my $screen = do { local $/; <STDIN> } // '';
my %seen;
for my $w ($screen =~ /$word/g) {
  print "$w\n" if $german{$w} && !$seen{$w}++;
}

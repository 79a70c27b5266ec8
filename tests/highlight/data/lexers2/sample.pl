#!/usr/bin/perl
# 日本語のコメント: サンプル
use strict;
package Sample::Tool;

my $name = "名前 $user->{name}\t\n";
my @list = qw(りんご みかん ぶどう);
my %hash = (key => 'value', 'キー' => "値");
my $count = @list + 0x1F + 017 + 3.14e-2;
my $re = qr/^\s*(\d+)\s*$/imx;
if ($name =~ m{表示(\w+)}g) {
    $name =~ s/表/裏/g;
    $name =~ s{a(b)c}
              {x$1y}gex;
    ($x = $y) =~ tr/a-z/A-Z/;
    $z =~ y!abc!xyz!cd;
}
my $ratio = $a / $b;
my $path = $dir/$file/ ;
my $cmd = `ls -l $dir`;
my $sq = 'single \n';
my $nested = q{a {b} c};
my $multi = qq[first line
second line ソース
third];
print <<EOT;
<html><body class="main" id=top>
<a href="http://example.jp/">リンク &amp; テキスト</a>
<img src='x.png'
     alt=画像>
EOT
print <<'RAW' . "tail";
$not_a_var @nor_this
RAW
$value << 2;
shifted text
more

sub greet {
    my ($who) = @_;
    return "こんにちは, $who!\n" unless $who eq '';
    local $_ = $/;
    &helper($who);
    print STDERR "ok\x41\101\n";
}

=head1 NAME

Sample - 説明 $x if "string

=cut

=Head1 not pod
1;
__END__

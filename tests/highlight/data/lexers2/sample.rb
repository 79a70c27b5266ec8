#!/usr/bin/env ruby
# 日本語のコメント
require 'set'

module Greeting
  class Person < Struct
    attr_reader :name, :age?
    @@count = 0
    DEFAULT = "名無し"

    def initialize(name = DEFAULT)
      @name = name
      @@count += 1
      $stdout.puts "作成: #{name}"
    end

    def ==(other) = other.name == @name

    class << self
      def count; @@count; end
    end
  end
end

x = 10 / 2
pattern = /ab+c\/d/imx
other = %r{^表示(\d+)$}i
words = %w(a b c)
str = %q(a(b)c)
cmd = %x{ls -l}
multi = "first line
second ライン
third"
text = <<EOS
本文 #{x} and #$stdout and #@name
  # a comment in the body
EOS
indented = <<-'END'
    raw text
    END
escaped = 'it\'s'
$-w = true
p $!, $;, $0
=begin
ブロックコメント
x = 1
=end
puts :sym, ::Greeting, A::B
if x > 1 and not false then puts "ok" end
unterminated = "open string

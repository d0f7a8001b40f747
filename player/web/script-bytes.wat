;; The page's reader of the bytes ScriptBytes.cpp writes into its elements, in WebAssembly: the
;; browser reads them as fast as it unpacks them, from the first piece on. read(in, size, out)
;; takes the text's `size` bytes of UTF-8 at `in` (TextEncoder's) and lays the bytes it carries
;; at `out`; it returns how many. A byte below 0x80 is seven bits. A character of two bytes is
;; one of the three values the text cannot always hold as they stand (NUL, carriage return, '<',
;; the bytes of UNSAFE from its lowest), by its number: from U+0080 to U+00DF the number and the
;; five bits after that value, from U+00E0 on the number alone (the last value). The bits left
;; at the end are padding.
(module
  (memory (export "memory") 1)
  (func (export "read") (param $in i32) (param $size i32) (param $out i32) (result i32)
    (local $end i32) (local $at i32) (local $bits i32) (local $count i32)
    (local $byte i32) (local $code i32) (local $unsafe i32) (local $eight i64) (local $all i64)
    (local.set $end (i32.add (local.get $in) (local.get $size)))
    (local.set $at (local.get $out))
    (block $done
      (loop $next
        (br_if $done (i32.ge_u (local.get $in) (local.get $end)))
        ;; Most of the text is characters below 0x80: eight at once are 56 bits, seven bytes
        ;; with the bits still to come before them.
        (if (i32.le_u (i32.add (local.get $in) (i32.const 8)) (local.get $end))
          (then
            (local.set $eight (i64.load align=1 (local.get $in)))
            (if (i64.eqz (i64.and (local.get $eight) (i64.const 0x8080808080808080)))
              (then
                ;; The first character the highest: pairs, then fours, then the eight.
                (local.set $eight
                  (i64.or (i64.shl (i64.and (local.get $eight) (i64.const 0x007f007f007f007f))
                                   (i64.const 7))
                          (i64.and (i64.shr_u (local.get $eight) (i64.const 8))
                                   (i64.const 0x007f007f007f007f))))
                (local.set $eight
                  (i64.or (i64.shl (i64.and (local.get $eight) (i64.const 0x00003fff00003fff))
                                   (i64.const 14))
                          (i64.and (i64.shr_u (local.get $eight) (i64.const 16))
                                   (i64.const 0x00003fff00003fff))))
                (local.set $all
                  (i64.or
                    (i64.shl (i64.extend_i32_u
                               (i32.and (local.get $bits)
                                        (i32.sub (i32.shl (i32.const 1) (local.get $count))
                                                 (i32.const 1))))
                             (i64.const 56))
                    (i64.or (i64.shl (i64.and (local.get $eight) (i64.const 0x0fffffff))
                                     (i64.const 28))
                            (i64.shr_u (local.get $eight) (i64.const 32)))))
                (local.set $eight (i64.extend_i32_u (local.get $count)))
                (i64.store8 (local.get $at)
                  (i64.shr_u (local.get $all) (i64.add (local.get $eight) (i64.const 48))))
                (i64.store8 offset=1 (local.get $at)
                  (i64.shr_u (local.get $all) (i64.add (local.get $eight) (i64.const 40))))
                (i64.store8 offset=2 (local.get $at)
                  (i64.shr_u (local.get $all) (i64.add (local.get $eight) (i64.const 32))))
                (i64.store8 offset=3 (local.get $at)
                  (i64.shr_u (local.get $all) (i64.add (local.get $eight) (i64.const 24))))
                (i64.store8 offset=4 (local.get $at)
                  (i64.shr_u (local.get $all) (i64.add (local.get $eight) (i64.const 16))))
                (i64.store8 offset=5 (local.get $at)
                  (i64.shr_u (local.get $all) (i64.add (local.get $eight) (i64.const 8))))
                (i64.store8 offset=6 (local.get $at)
                  (i64.shr_u (local.get $all) (local.get $eight)))
                (local.set $bits (i32.wrap_i64 (local.get $all)))
                (local.set $in (i32.add (local.get $in) (i32.const 8)))
                (local.set $at (i32.add (local.get $at) (i32.const 7)))
                (br $next)))))
        (local.set $byte (i32.load8_u (local.get $in)))
        (local.set $in (i32.add (local.get $in) (i32.const 1)))
        (if (i32.lt_u (local.get $byte) (i32.const 0x80))
          (then
            (local.set $bits (i32.or (i32.shl (local.get $bits) (i32.const 7)) (local.get $byte)))
            (local.set $count (i32.add (local.get $count) (i32.const 7))))
          (else
            ;; The character, less 0x80.
            (local.set $code
              (i32.sub
                (i32.or (i32.shl (i32.and (local.get $byte) (i32.const 0x1f)) (i32.const 6))
                        (i32.and (i32.load8_u (local.get $in)) (i32.const 0x3f)))
                (i32.const 0x80)))
            (local.set $in (i32.add (local.get $in) (i32.const 1)))
            ;; UNSAFE: 0x3c '<', 0x0d, 0x00, one byte each.
            (local.set $unsafe
              (i32.and
                (i32.shr_u (i32.const 0x3c0d00)
                  (i32.shl
                    (select (i32.shr_u (local.get $code) (i32.const 5))
                            (i32.sub (local.get $code) (i32.const 96))
                            (i32.lt_u (local.get $code) (i32.const 96)))
                    (i32.const 3)))
                (i32.const 0xff)))
            (if (i32.lt_u (local.get $code) (i32.const 96))
              (then
                (local.set $bits
                  (i32.or (i32.or (i32.shl (local.get $bits) (i32.const 12))
                                  (i32.shl (local.get $unsafe) (i32.const 5)))
                          (i32.and (local.get $code) (i32.const 0x1f))))
                (local.set $count (i32.add (local.get $count) (i32.const 12))))
              (else
                (local.set $bits (i32.or (i32.shl (local.get $bits) (i32.const 7))
                                         (local.get $unsafe)))
                (local.set $count (i32.add (local.get $count) (i32.const 7)))))))
        ;; Whole bytes out; the bits above the ones still to come fall off the 32.
        (block $flushed
          (loop $flush
            (br_if $flushed (i32.lt_u (local.get $count) (i32.const 8)))
            (local.set $count (i32.sub (local.get $count) (i32.const 8)))
            (i32.store8 (local.get $at) (i32.shr_u (local.get $bits) (local.get $count)))
            (local.set $at (i32.add (local.get $at) (i32.const 1)))
            (br $flush)))
        (br $next)))
    (i32.sub (local.get $at) (local.get $out))))
